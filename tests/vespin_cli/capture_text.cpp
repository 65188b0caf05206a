// SPDX-License-Identifier: GPL-2.0-or-later
#include "capture_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace vc {

namespace {

// Turns lists of durations in microseconds into the capture texts the vespin command reads, and
// runs texts through its InputReader to collect what comes out. In the lists the even positions
// are pulses and the odd ones spaces, which is where the signs and the mode2 words come from.
// readOne and readError build on readText and add test failures when the result is not the single
// signal or error a test expects.
constexpr double kFreqWordUnit = 0.241246;  // us per frequency word unit
constexpr int kExportFreq = 38000;          // Hz counted when freq is 0

unsigned prontoFreqWord(int freq) {
  // Zero cannot be divided by, so it gets the word that 38000 yields: 1000000 / (38000 * 0.241246)
  // is 109.08.
  if (freq == 0) return 109;  // the word for 38 kHz
  // Adding 0.5 before the cast rounds to the nearest word: 36000 Hz gives 115.14 and so 115,
  // written 0073.
  return static_cast<unsigned>(1000000.0 / (freq * kFreqWordUnit) + 0.5);
}

unsigned prontoTime(int us, int freq) {
  double f = freq == 0 ? kExportFreq : freq;
  // Periods are the carrier times the duration: 560 us at 38000 Hz is 21.28, rounded to 21.
  return static_cast<unsigned>(f * us / 1000000.0 + 0.5);
}

std::string word(unsigned w) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", w);
  return text;
}

}  // namespace

std::string prontoText(const std::vector<int>& once,
                       const std::vector<int>& repeat, int freq) {
  // The two length words count pulse and space pairs, so both lists need an even number of
  // durations for the counts to agree with the words that follow.
  std::string out = "0000 " + word(prontoFreqWord(freq)) + " " +
                    word(static_cast<unsigned>(once.size() / 2)) + " " +
                    word(static_cast<unsigned>(repeat.size() / 2));
  for (int us : once) out += " " + word(prontoTime(us, freq));
  for (int us : repeat) out += " " + word(prontoTime(us, freq));
  return out;
}

std::string rawText(const std::vector<int>& durations) {
  std::string out;
  for (int us : durations) out += (out.empty() ? "" : " ") + std::to_string(us);
  return out;
}

std::string signedText(const std::vector<int>& durations) {
  std::string out;
  for (size_t i = 0; i < durations.size(); ++i)
    out += std::string(i == 0 ? "" : " ") + (i % 2 == 0 ? "+" : "-") +
           std::to_string(durations[i]);
  return out;
}

std::string mode2Text(const std::vector<int>& durations) {
  std::string out;
  for (size_t i = 0; i < durations.size(); ++i)
    out += std::string(i % 2 == 0 ? "pulse " : "space ") +
           std::to_string(durations[i]) + "\n";
  return out;
}

ReadResult readText(const std::string& text, vespin_cli::InputFormat format,
                    int freq) {
  ReadResult r;
  // The callbacks add to r by reference while readAll runs, so signals and errors each keep the
  // order in which they were reported.
  vespin_cli::InputReader reader(
      format, freq,
      [&](const vespin_cli::CapturedSignal& s) { r.signals.push_back(s); },
      [&](const vespin_cli::InputError& e) { r.errors.push_back(e); });
  std::istringstream in(text);
  reader.readAll(in);
  return r;
}

vespin_cli::CapturedSignal readOne(const std::string& text,
                                   vespin_cli::InputFormat format, int freq) {
  ReadResult r = readText(text, format, freq);
  for (const auto& e : r.errors)
    ADD_FAILURE() << "line " << e.line << ": " << e.message;
  EXPECT_EQ(r.signals.size(), 1u);
  // With no signal an empty one is returned, so the caller can go on after the failure is
  // recorded.
  return r.signals.empty() ? vespin_cli::CapturedSignal{} : r.signals[0];
}

vespin_cli::InputError readError(const std::string& text,
                                 vespin_cli::InputFormat format) {
  ReadResult r = readText(text, format);
  // A signal read alongside the error fails the test too.
  EXPECT_TRUE(r.signals.empty());
  EXPECT_EQ(r.errors.size(), 1u);
  return r.errors.size() == 1 ? r.errors[0] : vespin_cli::InputError{};
}

void expectSameDecodings(const std::vector<vespin::Decoding>& got,
                         const std::vector<vt::Decoding>& want) {
  // Stops here on a difference in length, since the loop indexes both lists by the size of got. It
  // ends this function, not the test that called it.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const vespin::Decoding& g = got[i];
    const vt::Decoding& w = want[i];
    EXPECT_EQ(g.protocol, w.protocol) << w;
    EXPECT_EQ(g.device, w.device) << w;
    EXPECT_EQ(g.subDevice, w.subDevice) << w;
    EXPECT_EQ(g.obc, w.obc) << w;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g.hex[k], w.hex[k]) << w;
    EXPECT_EQ(g.misc, w.misc) << w;
    EXPECT_EQ(g.error, w.error) << w;
  }
}

}  // namespace vc
