// SPDX-License-Identifier: GPL-2.0-or-later
#include "pronto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using tavrel::ccf_line;
using tavrel::freq2ccfcode;
using tavrel::us2ccftime;

TEST(ProntoWords, FrequencyWord) {
  struct {
    int freq;
    unsigned word;
  } cases[] = {{36000, 115}, {38000, 109}, {40000, 104},
               {56000, 74},  {0, 109},     {455000, 9}};
  for (const auto& c : cases) EXPECT_EQ(freq2ccfcode(c.freq), c.word) << c.freq;
}

TEST(ProntoWords, TimeWordAt38kHz) {
  struct {
    int us;
    unsigned periods;
  } cases[] = {{560, 21}, {1690, 64}, {4500, 171}, {9000, 342}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(us2ccftime(c.us, 38000), c.periods) << c.us;
    EXPECT_EQ(us2ccftime(c.us, 0), c.periods) << c.us << " at freq 0";
  }
}

TEST(ProntoWords, TimeIsRoundedFromTheExactFrequency) {
  // 40 kHz: 560 us is 22.4 periods, 1690 us is 67.6.
  EXPECT_EQ(us2ccftime(560, 40000), 22u);
  EXPECT_EQ(us2ccftime(1690, 40000), 68u);
  // 36 kHz: 889 us is 32.004 periods, 1778 us 64.008.
  EXPECT_EQ(us2ccftime(889, 36000), 32u);
  EXPECT_EQ(us2ccftime(1778, 36000), 64u);
}

TEST(ProntoWords, OutOfRangeInputsStayDefined) {
  // Values no word can represent come out as some value without undefined
  // behaviour (the sanitizer build checks the conversions).
  (void)us2ccftime(-560, 38000);
  (void)us2ccftime(2147483647, 2147483647);
  (void)freq2ccfcode(-38000);
  EXPECT_EQ(us2ccftime(2147483647, 38000), 81604379u);
}

TEST(CcfLine, SinglePulseHasTwoTimeWords) {
  EXPECT_EQ(ccf_line(36000, {9000}, 50000),
            "      <ccf>0000 0073 0001 0000 0144 0708</ccf>\n");
}

TEST(CcfLine, FreqZeroCountsAt38kHz) {
  EXPECT_EQ(ccf_line(0, {9000, 4500, 560}, 40000),
            "      <ccf>0000 006d 0002 0000 0156 00ab 0015 05f0</ccf>\n");
}

TEST(CcfLine, WordsAboveFourDigitsKeepAllDigits) {
  // 2000000 us at 38 kHz is 76000 periods.
  EXPECT_EQ(ccf_line(38000, {560}, 2000000),
            "      <ccf>0000 006d 0001 0000 0015 128e0</ccf>\n");
}

TEST(CcfLine, FrequencyBeyondTheIntRangeCountsAsGiven) {
  // LIRC keeps the frequency unsigned: 4 GHz is counted as 4 GHz (560 us
  // are 2240000 periods), not as the negative number an int would hold.
  EXPECT_EQ(ccf_line(4000000000u, {560}, 40000),
            "      <ccf>0000 0000 0001 0000 222e00 9896800</ccf>\n");
  EXPECT_EQ(us2ccftime(1000, 2147483648u), 2147484u);
}

namespace {

// The words of every duration, one at a time, as printf writes them.
std::string words_one_by_one(unsigned freq, const std::vector<int>& durations,
                             int gap) {
  char text[32];
  std::snprintf(text, sizeof text, "0000 %04x %04x 0000", freq2ccfcode(freq),
                static_cast<unsigned>(
                    tavrel::intro_length(static_cast<int>(durations.size()))));
  std::string words = text;
  std::vector<int> all = durations;
  all.push_back(gap);
  for (int us : all) {
    std::snprintf(text, sizeof text, " %04x", us2ccftime(us, freq));
    words += text;
  }
  return words;
}

}  // namespace

TEST(CcfWords, RepeatedAndCollidingDurationsGiveTheirOwnWords) {
  // Durations that repeat, that fall on the same memo slot (a multiple of
  // 16 apart), zero, negative ones, words of more than four digits
  // between short ones, and the largest durations.
  const std::vector<std::vector<int>> signals = {
      {560, 560, 1690, 560, 1690, 560, 576, 592, 560, 9000, 4500},
      {0, 16, 0, 32, 0, -16, -560, 0},
      {560, 2000000, 560, 2000016, 560, 2000000, 16, 0},
      {2147483647, 2147483647, -2147483647 - 1, 560, 2147483647},
  };
  for (unsigned freq : {0u, 36000u, 38000u, 455000u, 4000000000u})
    for (const std::vector<int>& d : signals)
      for (int gap : {0, 560, 40000, 2000000})
        EXPECT_EQ(tavrel::ccf_words(freq, d, gap),
                  words_one_by_one(freq, d, gap))
            << freq << " " << d.size() << " " << gap;
}

TEST(CcfWords, AppendedAfterWhatTheTextHolds) {
  std::string text = "<ccf>";
  tavrel::append_ccf_words(text, 36000, {9000}, 50000);
  EXPECT_EQ(text, "<ccf>0000 0073 0001 0000 0144 0708");
}
