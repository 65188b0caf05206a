// SPDX-License-Identifier: GPL-2.0-or-later
// Pronto hex of the learned layout: carrier and durations from the words,
// the once and repeat parts from the header, and the errors.
#include "pronto_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_text.h"
#include "decoding.h"

namespace {

using vespin_cli::CapturedSignal;
using vespin_cli::parsePronto;

}  // namespace

// Word 006D is 109, so a period is 109 * 0.241246 = 26.2958 us and the carrier 38029 Hz. A larger
// word means a longer period and a lower carrier.
TEST(ProntoInput, CarrierFromTheFrequencyWord) {
  // 1000000 / (word * 0.241246), rounded.
  EXPECT_EQ(vespin_cli::prontoCarrier(0x6D), 38029);
  EXPECT_EQ(vespin_cli::prontoCarrier(0x73), 36045);
  EXPECT_EQ(vespin_cli::prontoCarrier(0x68), 39857);
  EXPECT_EQ(vespin_cli::prontoCarrier(0x4A), 56015);
}

TEST(ProntoInput, DurationsAreCarrierPeriods) {
  // At word 006D one period is 26.296 us: 0156 (342) periods are 8993 us,
  // 0015 (21) are 552 us, 0040 (64) are 1683 us.
  CapturedSignal s;
  // An empty string from parsePronto means success; otherwise it returns the error message. ASSERT
  // is used since the checks below read what the call stored in s.
  ASSERT_EQ(parsePronto("0000 006D 0002 0000 0156 00AB 0015 0040", s), "");
  EXPECT_EQ(s.format, vespin_cli::InputFormat::kPronto);
  EXPECT_EQ(s.freq, 38029);
  EXPECT_EQ(s.onceBursts, 2);
  EXPECT_EQ(s.repeatBursts, 0);
  EXPECT_EQ(s.durations, (std::vector<int>{8993, 4497, 552, 1683}));
}

// The third header word counts the once pairs and the fourth the repeat pairs, so 0001 0002 needs
// 2 * (1 + 2) = 6 time words. Hex digits are accepted in lower case too.
TEST(ProntoInput, OnceAndRepeatPartsAsTheHeaderGivesThem) {
  CapturedSignal s;
  ASSERT_EQ(parsePronto("0000 006d 0001 0002 0156 00ab 0156 0056 0015 0e6c", s),
            "");
  EXPECT_EQ(s.onceBursts, 1);
  EXPECT_EQ(s.repeatBursts, 2);
  EXPECT_EQ(s.durations.size(), 6u);
  // A repeat part alone is a code too.
  ASSERT_EQ(parsePronto("0000 006D 0000 0001 0156 00AB", s), "");
  EXPECT_EQ(s.onceBursts, 0);
  EXPECT_EQ(s.repeatBursts, 1);
}

// Only the reported carrier becomes 0. The times are the same 8993 and 4497 us that word 006D
// gives in a modulated code, so the conversion must use the frequency word and not the carrier.
TEST(ProntoInput, UnmodulatedLearnedCodeHasNoCarrier) {
  // Layout 0100: the frequency word still counts the times.
  CapturedSignal s;
  ASSERT_EQ(parsePronto("0100 006D 0001 0000 0156 00AB", s), "");
  EXPECT_EQ(s.freq, 0);
  EXPECT_EQ(s.durations, (std::vector<int>{8993, 4497}));
}

// A zero word would make the period zero and the carrier a division by zero. It is read like word
// 0001, whose period of 0.241246 us gives 4145146 Hz.
TEST(ProntoInput, ZeroFrequencyWordIsTheHighestCarrier) {
  CapturedSignal zero, one;
  ASSERT_EQ(parsePronto("0000 0000 0001 0000 0156 00AB", zero), "");
  ASSERT_EQ(parsePronto("0000 0001 0001 0000 0156 00AB", one), "");
  EXPECT_EQ(zero.freq, 4145146);
  EXPECT_EQ(zero.freq, one.freq);
  EXPECT_EQ(zero.durations, one.durations);
}

TEST(ProntoInput, WordsWiderThanFourDigits) {
  // The export writes a time above FFFF with all its digits: 128E0
  // periods at 38 kHz are about two seconds.
  CapturedSignal s;
  ASSERT_EQ(parsePronto("0000 006D 0001 0000 0156 128E0", s), "");
  // 128E0 is 76000 periods, and 76000 * 26.295814 us rounds to 1998482 us.
  EXPECT_EQ(s.durations[1], 1998482);
}

// A header announcing no pairs is valid and gives an empty signal. A caller therefore cannot take
// success to mean that there are durations.
TEST(ProntoInput, HeaderOnlyCodeHasNoBursts) {
  CapturedSignal s;
  ASSERT_EQ(parsePronto("0000 006D 0000 0000", s), "");
  EXPECT_EQ(s.onceBursts + s.repeatBursts, 0);
  EXPECT_TRUE(s.durations.empty());
}

// The name becomes part of the test's name, so it must be unique in the list and hold only
// characters that GoogleTest allows there, which excludes spaces and hyphens.
struct ProntoError {
  const char* name;
  std::string code;
  std::string message;
};

class ProntoErrors : public ::testing::TestWithParam<ProntoError> {};

TEST_P(ProntoErrors, AreOneClearLine) {
  CapturedSignal s;
  EXPECT_EQ(parsePronto(GetParam().code, s), GetParam().message);
}

// The announced word count is the 4 header words plus 2 for a pair: 2 + 0 pairs need 4 + 4 = 8.
// Word positions in messages start at 1 and include the header, so the first time is word 5. The
// range cases use the first value past a limit, such as 0020 after 001F. Layout 900b is reported
// in upper case, while the malformed word 01x6 is quoted as written.
INSTANTIATE_TEST_SUITE_P(
    Codes, ProntoErrors,
    ::testing::Values(
        ProntoError{"OddWordCount", "0000 006D 0001 0000 0156 00AB 0015",
                    "odd number of Pronto words (7)"},
        ProntoError{"FewerWordsThanTheHeaderSays",
                    "0000 006D 0002 0000 0156 00AB",
                    "Pronto header announces 2 + 0 burst pairs (8 words) but "
                    "the code has 6 words"},
        ProntoError{"MoreWordsThanTheHeaderSays",
                    "0000 006D 0000 0001 0156 00AB 0015 0015",
                    "Pronto header announces 0 + 1 burst pairs (6 words) but "
                    "the code has 8 words"},
        ProntoError{"PredefinedLayout", "5002 0073 0000 0001 0001 0001",
                    "Pronto layout word 5002 is not a learned code (0000 or "
                    "0100) nor a short form (5000, 5001, 900A); other layouts "
                    "are not read"},
        ProntoError{"LayoutWithLetters", "900b 006d 0000 0001 0004 00fb",
                    "Pronto layout word 900B is not a learned code (0000 or "
                    "0100) nor a short form (5000, 5001, 900A); other layouts "
                    "are not read"},
        ProntoError{"ShortFormWithAWordTooMany",
                    "5000 0073 0000 0002 0005 0035 0000",
                    "Pronto short form 5000 has 7 words instead of 6"},
        ProntoError{"ShortFormCutShort", "900A 006D 0000 0001 04FB",
                    "Pronto short form 900A has 5 words instead of 6"},
        ProntoError{"Rc5SystemJustTooLarge", "5000 0073 0000 0002 0020 0035",
                    "RC5 system 0020 is out of range (0000 to 001F)"},
        ProntoError{"Rc5CommandJustTooLarge", "5000 0073 0000 0002 001F 0080",
                    "RC5 command 0080 is out of range (0000 to 007F)"},
        ProntoError{"Rc6CommandJustTooLarge", "5001 0073 0000 0002 0000 0100",
                    "RC6 command 0100 is out of range (0000 to 00FF)"},
        ProntoError{"NecWordJustTooLarge", "900A 006D 0000 0001 10000 08F7",
                    "NEC address word 10000 is out of range (0000 to FFFF)"},
        ProntoError{"TimeTooLong", "0000 FFFF 0001 0000 0156 FFFFFFFF",
                    "Pronto time word FFFFFFFF (word 6) is too long "
                    "(67903676072049 us)"},
        ProntoError{"MalformedWord", "0000 006D 0001 0000 01x6 00AB",
                    "malformed Pronto word '01x6' (word 5)"},
        ProntoError{"WordOfNineDigits", "0000 006D 0001 0000 123456789 00AB",
                    "too large Pronto word '123456789' (word 5)"},
        ProntoError{"HeaderCutShort", "0000 006D 0001",
                    "Pronto code of 3 words is too short: the header alone "
                    "has 4 words"}),
    [](const auto& info) { return info.param.name; });

TEST(ProntoInput, LongestSignalIsAHundredThousandDurations) {
  // The pairs are split between the once and repeat parts, which shows that the limit counts both
  // together. It also keeps the header words to four digits: 50000 pairs give 25000, or 61A8, for
  // each part.
  auto code = [](int pairs) {
    char header[32];
    std::snprintf(header, sizeof header, "0000 006D %04X %04X", pairs / 2,
                  pairs - pairs / 2);
    std::string text = header;
    // A pair has two time words, so 50000 pairs make exactly the 100000 durations allowed and
    // 50001 go over by one pair.
    for (int i = 0; i < 2 * pairs; ++i) text += " 0015";
    return text;
  };
  CapturedSignal s;
  EXPECT_EQ(parsePronto(code(50000), s), "");
  EXPECT_EQ(s.durations.size(), 100000u);
  EXPECT_EQ(parsePronto(code(50001), s),
            "signal has more than 100000 durations");
}

// A word with leading zeros or a hex letter marks the text as Pronto, and one such word can be
// enough. In 5000 0073 it is the second word that decides. A lone 0 does not count as a leading
// zero, so 9000 0 560 stays a raw timing.
TEST(ProntoInput, DetectionByItsWords) {
  using vespin_cli::looksLikePronto;
  EXPECT_TRUE(looksLikePronto("0000 006D 0022 0002 0156"));
  EXPECT_TRUE(looksLikePronto("5000 0073 0000 0001 0001 0001"));
  EXPECT_TRUE(looksLikePronto("900A 006D 0000 0001"));
  EXPECT_TRUE(looksLikePronto("0000"));
  // Decimal timings: no leading zero, no hex letter.
  EXPECT_FALSE(looksLikePronto("9000 4500 560 560"));
  EXPECT_FALSE(looksLikePronto("9000 0 560"));
  EXPECT_FALSE(looksLikePronto("+9000 -4500"));
  EXPECT_FALSE(looksLikePronto("pulse 9000"));
  EXPECT_FALSE(looksLikePronto(""));
}

namespace {

// Microseconds of n periods at frequency word 006D.
int us(uint32_t n) {
  return static_cast<int>(vespin_cli::prontoMicroseconds(n, 0x6D));
}

// The counts are the bursts left after merging and can be smaller than those in the code's header.
struct ZeroCase {
  const char* name;
  std::string code;
  std::vector<int> durations;
  int once, repeat;
};

class ZeroTimes : public ::testing::TestWithParam<ZeroCase> {};

}  // namespace

// The counts are compared along with the durations, because a merge that left the header's counts
// in place would make them disagree with the durations stored.
TEST_P(ZeroTimes, MergeAsTheTransmitterSendsThem) {
  CapturedSignal s;
  ASSERT_EQ(parsePronto(GetParam().code, s), "");
  EXPECT_EQ(s.durations, GetParam().durations);
  EXPECT_EQ(s.onceBursts, GetParam().once);
  EXPECT_EQ(s.repeatBursts, GetParam().repeat);
}

constexpr int kGap = vespin_cli::kDefaultFinalGap;

// In RepeatPartStartingWithSilence the repeat part is 0, 48, 16 and 32 periods. Its zero pulse
// leaves 48 periods of silence in front, which move behind the last space as us(32) + us(48), and
// the repeat count falls from 2 to 1. A repeated part loses no silence this way, since its end is
// followed by its start. In TimeTooShortForTheCarrier one period is 0.241 us, which rounds to 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, ZeroTimes,
    ::testing::Values(
        // Inside a part the times beside a zero join.
        ZeroCase{"ZeroOffJoinsTwoOnTimes",
                 "0000 006D 0002 0000 0010 0000 0010 0020",
                 {us(16) + us(16), us(32)},
                 1,
                 0},
        ZeroCase{"ZeroOnJoinsTwoOffTimes",
                 "0000 006D 0002 0000 0010 0020 0000 0020",
                 {us(16), us(32) + us(32)},
                 1,
                 0},
        // The end of the signal and the end of the once part: no gap
        // becomes the default final space.
        ZeroCase{"ZeroFinalGapOfTheSignal",
                 "0000 006D 0002 0000 0010 0020 0010 0000",
                 {us(16), us(32), us(16), kGap},
                 2,
                 0},
        ZeroCase{"ZeroFinalGapOfTheOncePart",
                 "0000 006D 0001 0001 0010 0000 0010 0020",
                 {us(16), kGap, us(16), us(32)},
                 1,
                 1},
        // Silence at the start: dropped from the once part, moved to the
        // end of the repeat part.
        ZeroCase{"OncePartStartingWithSilence",
                 "0000 006D 0002 0000 0000 0020 0010 0020",
                 {us(16), us(32)},
                 1,
                 0},
        ZeroCase{"RepeatPartStartingWithSilence",
                 "0000 006D 0001 0002 0010 0020 0000 0030 0010 0020",
                 {us(16), us(32), us(16), us(32) + us(48)},
                 1,
                 1},
        ZeroCase{"RepeatPartEndingWithoutGap",
                 "0000 006D 0000 0002 0156 00AB 0015 0000",
                 {us(342), us(171), us(21), kGap},
                 0,
                 2},
        ZeroCase{"OnlyZeroTimes", "0000 006D 0001 0000 0000 0000", {}, 0, 0},
        // A time shorter than half a microsecond is a zero time too.
        ZeroCase{"TimeTooShortForTheCarrier",
                 "0000 0001 0001 0000 0001 0001",
                 {},
                 0,
                 0}),
    [](const auto& info) { return info.param.name; });

// The codes are parsed to durations and then decoded, so wrong timings fail here as well as wrong
// fields. Words 001F and 007F are the largest RC5 values accepted, and 0035 is command 53. The NEC
// words hold a byte and its complement: 04FB is device 4, 08F7 is command 8.
TEST(ProntoInput, ShortFormsDecodeAsTheirProtocol) {
  struct Case {
    const char* code;
    const char* protocol;
    int device, obc;
  } cases[] = {
      {"5000 0073 0000 0002 0005 0035", "RC5", 5, 53},
      {"5000 0073 0000 0002 001F 007F", "RC5", 31, 127},  // field bit clear
      {"5001 0073 0000 0002 0000 000C", "RC6", 0, 12},
      {"5001 0000 0000 0002 00FF 00FF", "RC6", 255, 255},  // carrier 36 kHz
      {"900A 006D 0000 0001 04FB 08F7", "NEC1", 4, 8},
  };
  for (const Case& c : cases) {
    CapturedSignal s;
    ASSERT_EQ(parsePronto(c.code, s), "") << c.code;
    std::vector<vespin::Decoding> d = vespin_cli::decodeSignal(s);
    // An empty result must stop the test, since d[0] is read next. Only the first decoding is
    // compared.
    ASSERT_FALSE(d.empty()) << c.code;
    EXPECT_EQ(d[0].protocol, c.protocol) << c.code;
    EXPECT_EQ(d[0].device, c.device) << c.code;
    EXPECT_EQ(d[0].obc, c.obc) << c.code;
  }
}

TEST(ProntoInput, CodeOverSeveralLinesEndsWhenItsPairsAreComplete) {
  vc::ReadResult r = vc::readText(
      "0000 006D 0002 0000\n"
      "0156 00AB\n"
      "0015 0040\n"
      "0000 006D 0001 0000\n"
      "0156\n"
      "500 500\n");  // not Pronto words: the code before it is cut short
  ASSERT_EQ(r.signals.size(), 2u);
  EXPECT_EQ(r.signals[0].line, 1);
  EXPECT_EQ(r.signals[0].durations.size(), 4u);
  // The line that cut the second code short is not lost but read as a signal of its own.
  EXPECT_EQ(r.signals[1].line, 6);
  ASSERT_EQ(r.errors.size(), 1u);
  // The error is placed where the code starts, not where it breaks off. It has 4 header words and
  // one time, hence 5 words.
  EXPECT_EQ(r.errors[0].line, 4);
  EXPECT_EQ(r.errors[0].message, "odd number of Pronto words (5)");
}
