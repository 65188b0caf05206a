// SPDX-License-Identifier: GPL-2.0-or-later
#include "html_waveform.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using tavrel::kLongDuration;
using tavrel::waveform_svg;

std::string attribute(const std::string& svg, const std::string& element,
                      const std::string& name) {
  std::smatch m;
  std::regex re("<" + element + "[^>]* " + name + "=\"([^\"]*)\"");
  return std::regex_search(svg, m, re) ? m[1].str() : "<none>";
}

// The marks path of these durations.
std::string marks(const std::vector<int>& durations) {
  return attribute(waveform_svg(durations), "path class=\"m\"", "d");
}

std::vector<std::string> texts(const std::string& svg) {
  std::vector<std::string> out;
  std::regex re("<text[^>]*>([^<]*)</text>");
  for (std::sregex_iterator it(svg.begin(), svg.end(), re), end; it != end;
       ++it)
    out.push_back((*it)[1].str());
  return out;
}

TEST(Waveform, MarksAreBarsOfOnePathInMicroseconds) {
  EXPECT_EQ(marks({9000, 4500, 560, 1690}), "M0 1V0h9000V1h4500V0h560V1h1690z");
  std::string svg = waveform_svg({9000, 4500, 560, 1690});
  EXPECT_EQ(attribute(svg, "path class=\"m\"", "transform"),
            "matrix(0.008 0 0 20 0 13)");
  // 15750 µs at 125 µs per pixel, rounded up, and the label margin.
  EXPECT_EQ(attribute(svg, "svg", "width"), "174");
  EXPECT_EQ(attribute(svg, "svg", "data-long"), "<none>");
}

TEST(Waveform, NothingForNoDurations) { EXPECT_EQ(waveform_svg({}), ""); }

TEST(Waveform, NegativeDurationsAreDrawnAsZero) {
  EXPECT_EQ(marks({-5, 100}), "M0 1V0h0V1h100z");
}

// The boundary: a duration of kLongDuration is drawn as it is, one
// microsecond more is shortened, listed in data-long and labelled.
TEST(Waveform, LongDurationsAreShortenedAndMarked) {
  std::string kept = waveform_svg({560, kLongDuration});
  EXPECT_EQ(attribute(kept, "path class=\"m\"", "d"), "M0 1V0h560V1h10000z");
  EXPECT_EQ(kept.find("class=\"cut\""), std::string::npos);

  std::string cut = waveform_svg({560, kLongDuration + 1, 560, 40000});
  EXPECT_EQ(attribute(cut, "path class=\"m\"", "d"),
            "M0 1V0h560V1h10000V0h560V1h10000z");
  EXPECT_EQ(attribute(cut, "svg", "data-long"), "1:10001 3:40000");
  EXPECT_NE(cut.find("<path class=\"cut\""), std::string::npos);
  std::vector<std::string> labels = texts(cut);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "10001"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "40000"), labels.end());
  // Long marks too: a 2 s mark is drawn as 10 ms.
  EXPECT_EQ(marks({2000000, 500}), "M0 1V0h10000V1h500z");
}

// Ticks fall on multiples of the step in real time, so the label after a
// shortened duration tells the real time there.
TEST(Waveform, TickLabelsGiveRealTime) {
  std::vector<std::string> labels =
      texts(waveform_svg({9000, 9000, 9000, 9000, 9000, 9000}));
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "20000", "40000"}));
  // 0..5000 real; the space 5000..85000 drawn 10 ms long, labelled with its
  // length and without ticks; then real time from 85000 on.
  labels = texts(waveform_svg({5000, 80000, 9000, 9000, 9000, 1}));
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "80000", "100000"}));
}

}  // namespace
