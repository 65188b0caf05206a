// Pronto hex of the learned layout: carrier and durations from the words,
// the once and repeat parts from the header, and the errors.
#include "pronto_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_text.h"

namespace {

using vespin_cli::CapturedSignal;
using vespin_cli::parsePronto;

}  // namespace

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
  ASSERT_EQ(parsePronto("0000 006D 0002 0000 0156 00AB 0015 0040", s), "");
  EXPECT_EQ(s.format, vespin_cli::InputFormat::kPronto);
  EXPECT_EQ(s.freq, 38029);
  EXPECT_EQ(s.onceBursts, 2);
  EXPECT_EQ(s.repeatBursts, 0);
  EXPECT_EQ(s.durations, (std::vector<int>{8993, 4497, 552, 1683}));
}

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

TEST(ProntoInput, UnmodulatedLearnedCodeHasNoCarrier) {
  // Layout 0100: the frequency word still counts the times.
  CapturedSignal s;
  ASSERT_EQ(parsePronto("0100 006D 0001 0000 0156 00AB", s), "");
  EXPECT_EQ(s.freq, 0);
  EXPECT_EQ(s.durations, (std::vector<int>{8993, 4497}));
}

TEST(ProntoInput, WordsWiderThanFourDigits) {
  // The export writes a time above FFFF with all its digits: 128E0
  // periods at 38 kHz are about two seconds.
  CapturedSignal s;
  ASSERT_EQ(parsePronto("0000 006D 0001 0000 0156 128E0", s), "");
  EXPECT_EQ(s.durations[1], 1998482);
}

TEST(ProntoInput, HeaderOnlyCodeHasNoBursts) {
  CapturedSignal s;
  ASSERT_EQ(parsePronto("0000 006D 0000 0000", s), "");
  EXPECT_EQ(s.onceBursts + s.repeatBursts, 0);
  EXPECT_TRUE(s.durations.empty());
}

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
        ProntoError{"PredefinedLayout", "5000 0073 0000 0001 0001 0001",
                    "Pronto layout word 5000 is not a learned code (0000 or "
                    "0100); other layouts are not read"},
        ProntoError{"LayoutWithLetters", "900a 006d 0000 0001 0004 00fb",
                    "Pronto layout word 900A is not a learned code (0000 or "
                    "0100); other layouts are not read"},
        ProntoError{"ZeroFrequencyWord", "0000 0000 0001 0000 0156 00AB",
                    "Pronto frequency word is 0000"},
        ProntoError{"ZeroTimeWord", "0000 006D 0001 0000 0000 00AB",
                    "Pronto time word 0000 (word 5) is not a positive "
                    "duration"},
        ProntoError{"TimeTooShortForTheCarrier",
                    "0000 0001 0001 0000 0001 0001",
                    "Pronto time word 0001 (word 5) is not a positive "
                    "duration"},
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
  auto code = [](int pairs) {
    char header[32];
    std::snprintf(header, sizeof header, "0000 006D %04X %04X", pairs / 2,
                  pairs - pairs / 2);
    std::string text = header;
    for (int i = 0; i < 2 * pairs; ++i) text += " 0015";
    return text;
  };
  CapturedSignal s;
  EXPECT_EQ(parsePronto(code(50000), s), "");
  EXPECT_EQ(s.durations.size(), 100000u);
  EXPECT_EQ(parsePronto(code(50001), s),
            "signal has more than 100000 durations");
}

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
