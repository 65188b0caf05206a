// SPDX-License-Identifier: GPL-2.0-or-later
// LIRC mode2 text: pulse, space and timeout lines, where signals end, and
// the errors with their lines.
#include "mode2_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_text.h"

namespace {

using vespin_cli::InputFormat;
using vespin_cli::kDefaultFinalGap;

// Parse errors are reported as test failures with their line, but the signals read are still
// returned, so a caller's comparison shows both problems at once. Only the durations are returned;
// tests that need line, carrier or format call readText themselves.
std::vector<std::vector<int>> signalsOf(const std::string& text) {
  vc::ReadResult r = vc::readText(text, InputFormat::kMode2);
  for (const auto& e : r.errors)
    ADD_FAILURE() << "line " << e.line << ": " << e.message;
  std::vector<std::vector<int>> out;
  for (const auto& s : r.signals) {
    // A burst is a pulse with the space after it, so {560, 1690, 560, 2000} counts as 2 bursts.
    // Mode2 text puts its bursts in the once part and leaves the repeat count at 0.
    EXPECT_EQ(2 * static_cast<size_t>(s.onceBursts), s.durations.size());
    EXPECT_EQ(s.repeatBursts, 0);
    out.push_back(s.durations);
  }
  return out;
}

using Signals = std::vector<std::vector<int>>;

}  // namespace

TEST(Mode2Input, LeadingSpacesAreDroppedAndTheSignalStartsAtItsPulse) {
  vc::ReadResult r = vc::readText(
      "space 16777215\ntimeout 20000\nspace 300\npulse 9000\nspace 4500\n"
      "pulse 560\nspace 40000\n",
      InputFormat::kMode2, 36000);
  ASSERT_EQ(r.signals.size(), 1u);
  EXPECT_EQ(r.signals[0].line, 4);
  EXPECT_EQ(r.signals[0].freq, 36000);
  EXPECT_EQ(r.signals[0].format, InputFormat::kMode2);
  EXPECT_EQ(r.signals[0].durations, (std::vector<int>{9000, 4500, 560, 40000}));
}

// Neighbouring lines of one level become one duration: 500 + 60 gives the 560 pulse and 500 + 1190
// the 1690 space.
TEST(Mode2Input, LinesOfOneLevelAddUp) {
  EXPECT_EQ(signalsOf("pulse 500\npulse 60\nspace 500\nspace 1190\npulse 560\n"
                      "space 2000\n"),
            (Signals{{560, 1690, 560, 2000}}));
}

TEST(Mode2Input, SpaceAbove100MsEndsTheSignal) {
  // Exactly 100 ms stays inside the signal.
  EXPECT_EQ(signalsOf("pulse 560\nspace 100000\npulse 560\nspace 100001\n"
                      "pulse 700\nspace 800\n"),
            (Signals{{560, 100000, 560, 100001}, {700, 800}}));
  // Spaces that add up to more than 100 ms end it too.
  EXPECT_EQ(signalsOf("pulse 560\nspace 60000\nspace 60000\npulse 700\n"),
            (Signals{{560, 120000}, {700, kDefaultFinalGap}}));
}

// With a space before it the timeout is added, 2000 + 30000 = 32000. Directly after a pulse it is
// the whole final space, here 125000, and no default gap is used.
TEST(Mode2Input, TimeoutEndsTheSignalAndAddsToItsFinalSpace) {
  EXPECT_EQ(signalsOf("pulse 560\nspace 2000\ntimeout 30000\npulse 700\n"
                      "timeout 125000\n"),
            (Signals{{560, 32000}, {700, 125000}}));
}

TEST(Mode2Input, SignalEndingWithAPulseGetsTheDefaultFinalSpace) {
  EXPECT_EQ(signalsOf("pulse 9000\nspace 4500\npulse 560\n"),
            (Signals{{9000, 4500, 560, kDefaultFinalGap}}));
}

// Both spaces are far below 100 ms, so the blank line alone makes the split.
TEST(Mode2Input, BlankLineEndsTheSignal) {
  EXPECT_EQ(signalsOf("pulse 560\nspace 560\n\npulse 700\nspace 700\n"),
            (Signals{{560, 560}, {700, 700}}));
}

TEST(Mode2Input, ErrorsNameTheirLineAndDropTheirSignal) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"pulse 5x0", "malformed duration '5x0'"},
      {"pulse",
       "malformed mode2 line: expected 'pulse N', 'space N' or "
       "'timeout N'"},
      {"space 560 560",
       "malformed mode2 line: expected 'pulse N', 'space N' "
       "or 'timeout N'"},
      {"pulse 0", "zero duration '0'"},
      {"space -560", "negative duration '-560'"},
      // Found by fuzzing: digits beyond the 64-bit range after the sign.
      {"pulse -44444444444444444444804977268",
       "negative duration '-44444444444444444444804...'"},
      {"timeout 0", "zero duration '0'"},
      {"pulse 2147483648", "duration is too long (at most 2147483647 us)"},
  };
  for (const Case& c : cases) {
    // The faulty signal's other lines are skipped up to its long space;
    // the next signal is read.
    std::string text = std::string("pulse 560\nspace 560\n") + c.line +
                       "\npulse 900\nspace 200000\npulse 700\nspace 700\n";
    vc::ReadResult r = vc::readText(text, InputFormat::kMode2);
    // ASSERT leaves the test before errors[0] is indexed if nothing was reported. Exactly one
    // error is expected, as the rest of a dropped signal adds no further messages.
    ASSERT_EQ(r.errors.size(), 1u) << c.line;
    EXPECT_EQ(r.errors[0].line, 3) << c.line;
    EXPECT_EQ(r.errors[0].message, c.message) << c.line;
    ASSERT_EQ(r.signals.size(), 1u) << c.line;
    EXPECT_EQ(r.signals[0].line, 6) << c.line;
    EXPECT_EQ(r.signals[0].durations, (std::vector<int>{700, 700})) << c.line;
  }
}

TEST(Mode2Input, MergedPulseTooLong) {
  vc::ReadResult r =
      vc::readText("pulse 2147483647\npulse 1\n", InputFormat::kMode2);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_EQ(r.errors[0].message,
            "merged pulse is too long (at most 2147483647 us)");
  EXPECT_TRUE(r.signals.empty());
}

TEST(Mode2Input, LongestSignalIsAHundredThousandDurations) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "pulse 500\nspace 500\n";
  EXPECT_EQ(signalsOf(text)[0].size(), 100000u);
  // One pulse more makes 100001 durations before the final space.
  vc::ReadResult r = vc::readText(text + "pulse 500\n", InputFormat::kMode2);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 100001);
  EXPECT_EQ(r.errors[0].message, "signal has more than 100000 durations");
  EXPECT_TRUE(r.signals.empty());
}
