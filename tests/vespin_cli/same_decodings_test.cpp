// SPDX-License-Identifier: GPL-2.0-or-later
// Realistic signals given to the vespin readers as Pronto hex, raw timings
// and mode2 text decode exactly as when they are given to Vespin directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "capture_text.h"
#include "decoding.h"
#include "support/signal_builder.h"

namespace {

using vespin_cli::CapturedSignal;
using vespin_cli::decodeSignal;
using vespin_cli::InputFormat;

// NEC: 9000 + 4500 lead-in, 560 + 560 and 560 + 1690 bits, stop pulse;
// its ditto is 9000 + 2250 and a 560 pulse. Microseconds.
constexpr int kNecLeadOn = 9000, kNecLeadOff = 4500, kNecUnit = 560,
              kNecOne = 1690, kNecGap = 40000, kNecDittoOff = 2250,
              kNecDittoGap = 96190;
// RC5: 889 us half-bits, 113.792 ms frame period.
constexpr int kRc5Half = 889, kRc5Gap = 113792 - 14 * 2 * kRc5Half;
// Sony: 600 us unit, 2400 us lead-in pulse, 45 ms frame period.
constexpr int kSonyUnit = 600, kSonyPeriod = 45000;

vt::Train necFrame() {
  // Device 0x04, its complement, command 0x08, its complement.
  vt::Train t;
  t.pair(kNecLeadOn, kNecLeadOff)
      .pulseDistance(0xF708FB04u, 32, vt::kLsbFirst, kNecUnit, kNecUnit,
                     kNecOne)
      .mark(kNecUnit)
      .space(kNecGap);
  return t;
}

vt::Train necDitto() {
  vt::Train t;
  t.pair(kNecLeadOn, kNecDittoOff).pair(kNecUnit, kNecDittoGap);
  return t;
}

vt::Train rc5Frame(int toggle) {
  // Start bit, field bit, toggle, device 5, command 53; a 1 is space-mark.
  uint32_t bits = 0x3000u | uint32_t(toggle) << 11 | 5u << 6 | 53u;
  vt::Train t;
  t.biphase(bits, 14, vt::kMsbFirst, kRc5Half, true).space(kRc5Gap);
  return t;
}

vt::Train sonyFrame() {
  // 12 bits: command 21, device 1, LSB first.
  uint32_t value = 21u | 1u << 7;
  vt::Train t;
  t.pair(4 * kSonyUnit, kSonyUnit)
      .pulseWidth(value, 12, vt::kLsbFirst, kSonyUnit, 2 * kSonyUnit,
                  kSonyUnit);
  int length = 5 * kSonyUnit;
  for (int i = 0; i < 12; ++i) length += ((value >> i) & 1 ? 3 : 2) * kSonyUnit;
  t.space(kSonyPeriod - length);
  return t;
}

struct Sample {
  const char* name;
  vt::Train train;
  int freq;
  const char* protocol;  // the first decoding, so the test is not vacuous
  const char* misc;
};

std::vector<Sample> samples() {
  vt::Train necDittos = necFrame();
  necDittos.append(necDitto()).append(necDitto());
  vt::Train necCopy = necFrame();
  necCopy.repeat(2);
  vt::Train rc5Copies = rc5Frame(1);
  rc5Copies.repeat(3);
  vt::Train sony = sonyFrame();
  sony.repeat(3);
  return {
      {"NecOnce", necFrame(), 38000, "NEC", "no repeat"},
      {"NecWithDittos", necDittos, 38000, "NEC1", "+ 2 dittos"},
      {"NecWithCopy", necCopy, 38000, "NEC2", "+ 1 copy"},
      {"Rc5Once", rc5Frame(0), 36000, "RC5", "no repeat: T=0"},
      {"Rc5Copies", rc5Copies, 36000, "RC5", "+ 2 copies: T=1"},
      {"SonyCopies", sony, 40000, "Sony12", "+ 2 copies"},
  };
}

class SameDecodings : public ::testing::TestWithParam<Sample> {
 protected:
  // Vespin on the durations as they are.
  std::vector<vt::Decoding> direct() const {
    std::vector<int> d = GetParam().train.durations();
    auto want = vt::decodeAll(d, GetParam().freq, int(d.size() / 2), 0);
    EXPECT_FALSE(want.empty());
    if (!want.empty()) {
      EXPECT_EQ(want[0].protocol, GetParam().protocol);
      EXPECT_EQ(want[0].misc, GetParam().misc);
    }
    return want;
  }
};

}  // namespace

TEST_P(SameDecodings, RawTimings) {
  std::vector<int> d = GetParam().train.durations();
  CapturedSignal s =
      vc::readOne(vc::rawText(d), InputFormat::kAuto, GetParam().freq);
  EXPECT_EQ(s.format, InputFormat::kRaw);
  EXPECT_EQ(s.durations, d);
  EXPECT_EQ(s.freq, GetParam().freq);
  vc::expectSameDecodings(decodeSignal(s), direct());
}

TEST_P(SameDecodings, SignedRawTimings) {
  std::vector<int> d = GetParam().train.durations();
  CapturedSignal s =
      vc::readOne(vc::signedText(d), InputFormat::kAuto, GetParam().freq);
  EXPECT_EQ(s.durations, d);
  vc::expectSameDecodings(decodeSignal(s), direct());
}

TEST_P(SameDecodings, Mode2Capture) {
  std::vector<int> d = GetParam().train.durations();
  // As mode2 shows a capture: a long space first, a timeout at the end.
  std::string text = "space 16777215\n" + vc::mode2Text(d) + "timeout 125000\n";
  CapturedSignal s = vc::readOne(text, InputFormat::kAuto, GetParam().freq);
  EXPECT_EQ(s.format, InputFormat::kMode2);
  EXPECT_EQ(s.line, 2);
  ASSERT_EQ(s.durations.size(), d.size());
  // The timeout adds to the final space; the decoder replaces the final
  // space of a once-only signal, so that changes nothing.
  EXPECT_EQ(s.durations.back(), d.back() + 125000);
  vc::expectSameDecodings(decodeSignal(s), direct());
}

TEST_P(SameDecodings, Mode2CaptureWithoutFinalSpace) {
  std::vector<int> d = GetParam().train.durations();
  d.pop_back();
  CapturedSignal s =
      vc::readOne(vc::mode2Text(d), InputFormat::kMode2, GetParam().freq);
  d.push_back(vespin_cli::kDefaultFinalGap);
  EXPECT_EQ(s.durations, d);
  vc::expectSameDecodings(
      decodeSignal(s), vt::decodeAll(d, GetParam().freq, int(d.size() / 2), 0));
}

TEST_P(SameDecodings, ProntoOnceOnly) {
  std::vector<int> d = GetParam().train.durations();
  CapturedSignal s = vc::readOne(vc::prontoText(d, {}, GetParam().freq));
  EXPECT_EQ(s.format, InputFormat::kPronto);
  EXPECT_EQ(s.onceBursts, int(d.size() / 2));
  EXPECT_EQ(s.repeatBursts, 0);
  // Exactly what Vespin says of the durations and carrier read ...
  vc::expectSameDecodings(decodeSignal(s),
                          vt::decodeAll(s.durations, s.freq, s.onceBursts, 0));
  // ... which the rounding to carrier periods leaves as it was.
  vc::expectSameDecodings(decodeSignal(s), direct());
}

INSTANTIATE_TEST_SUITE_P(Signals, SameDecodings, ::testing::ValuesIn(samples()),
                         [](const auto& info) { return info.param.name; });

// As a remote definition gives NEC: the frame once, its ditto as the
// repeat part.
TEST(SameDecodingsParts, ProntoNecWithDittoRepeatPart) {
  std::vector<int> once = necFrame().durations(), rep = necDitto().durations();
  CapturedSignal s = vc::readOne(vc::prontoText(once, rep, 38000));
  EXPECT_EQ(s.onceBursts, 34);
  EXPECT_EQ(s.repeatBursts, 2);
  auto want = vt::decodeParts(necFrame(), necDitto(), 38000);
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(want[0].protocol, "NEC1");
  vc::expectSameDecodings(decodeSignal(s), want);
  vc::expectSameDecodings(
      decodeSignal(s),
      vt::decodeAll(s.durations, s.freq, s.onceBursts, s.repeatBursts));
}

// An unmodulated learned code reaches the decoder with carrier 0.
TEST(SameDecodingsParts, ProntoUnmodulatedNec) {
  std::vector<int> d = necFrame().durations();
  std::string text = vc::prontoText(d, {}, 38000);
  text.replace(0, 4, "0100");
  CapturedSignal s = vc::readOne(text);
  EXPECT_EQ(s.freq, 0);
  vc::expectSameDecodings(decodeSignal(s), vt::decodeAll(d, 0, 34, 0));
}
