// SPDX-License-Identifier: GPL-2.0-or-later
// Raw timings: unsigned alternating or signed durations, one signal per
// line, and their errors.
#include "raw_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vespin_cli::CapturedSignal;
using vespin_cli::parseRaw;

// Besides returning the durations, this checks what holds for a raw line that parses: the caller's
// carrier is kept, the repeat part is empty, and there are two durations to a burst.
std::vector<int> durationsOf(const std::string& line, int freq = 38000) {
  CapturedSignal s;
  std::string error = parseRaw(line, freq, s);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.freq, freq);
  EXPECT_EQ(s.format, vespin_cli::InputFormat::kRaw);
  EXPECT_EQ(s.repeatBursts, 0);
  EXPECT_EQ(2 * static_cast<size_t>(s.onceBursts), s.durations.size());
  return s.durations;
}

// The signal is thrown away; an empty result means that the line was accepted.
std::string errorOf(const std::string& line) {
  CapturedSignal s;
  return parseRaw(line, 38000, s);
}

}  // namespace

TEST(RawInput, UnsignedDurationsAlternate) {
  EXPECT_EQ(durationsOf("9000 4500 560 1690"),
            (std::vector<int>{9000, 4500, 560, 1690}));
  // Commas separate as well as white space.
  EXPECT_EQ(durationsOf("9000, 4500,560,\t1690"),
            (std::vector<int>{9000, 4500, 560, 1690}));
}

// In the second line -20000 comes before the first pulse and is dropped, -4000 and -500 make 4500,
// and +300 and +260 make 560.
TEST(RawInput, SignedDurationsGiveTheLevel) {
  EXPECT_EQ(durationsOf("+9000 -4500 +560 -1690"),
            (std::vector<int>{9000, 4500, 560, 1690}));
  // Leading spaces are dropped; neighbours of one level add up.
  EXPECT_EQ(durationsOf("-20000 +9000 -4000 -500 +300 +260 -1690"),
            (std::vector<int>{9000, 4500, 560, 1690}));
}

// Durations must end in a space to form whole bursts, so a line ending with a pulse gets the
// default gap, even when it is a single pulse.
TEST(RawInput, MissingFinalSpaceIsTheDefaultGap) {
  EXPECT_EQ(durationsOf("9000 4500 560"),
            (std::vector<int>{9000, 4500, 560, vespin_cli::kDefaultFinalGap}));
  EXPECT_EQ(durationsOf("+560"),
            (std::vector<int>{560, vespin_cli::kDefaultFinalGap}));
}

// Raw values are already microseconds, so the carrier does not change them, and 0 is accepted.
TEST(RawInput, CarrierIsTheCallers) {
  EXPECT_EQ(durationsOf("500 500", 0), (std::vector<int>{500, 500}));
  EXPECT_EQ(durationsOf("500 500", 56000), (std::vector<int>{500, 500}));
}

// The first value decides whether signs are expected, so the message names the first one that
// differs. In the merge case both values fit, but their sum does not. A line of spaces alone has
// its own message, distinct from that for an empty line.
TEST(RawInput, Errors) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"9000 4500 56o", "malformed duration '56o'"},
      {"9000 4500.5", "malformed duration '4500.5'"},
      {"9000 +", "malformed duration '+'"},
      {"9000 0 560", "zero duration '0'"},
      {"+9000 -0", "zero duration '-0'"},
      {"9000 -4500 560",
       "durations mix signed and unsigned values at '-4500': write all with "
       "a sign (+pulse -space) or none"},
      {"+9000 4500",
       "durations mix signed and unsigned values at '4500': write all with "
       "a sign (+pulse -space) or none"},
      {"9000 2147483648",
       "duration '2147483648' is too long (at most "
       "2147483647 us)"},
      {"+2147483647 +1", "merged duration is too long (at most 2147483647 us)"},
      {"-4500 -560", "no pulse among the durations"},
      {"", "no durations"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.line), c.message) << c.line;
}

TEST(RawInput, LongestSignalIsAHundredThousandDurations) {
  std::string line;
  for (int i = 0; i < 100000; ++i) line += "500 ";
  EXPECT_EQ(durationsOf(line).size(), 100000u);
  // The line already ends with a blank, so this adds a separate value, number 100001.
  EXPECT_EQ(errorOf(line + "500"), "signal has more than 100000 durations");
  // A final pulse of its own still gets its final space within the limit.
  std::string odd;
  for (int i = 0; i < 99999; ++i) odd += "500 ";
  // 99999 values end with a pulse, and the added gap brings them to exactly 100000.
  EXPECT_EQ(durationsOf(odd).size(), 100000u);
}
