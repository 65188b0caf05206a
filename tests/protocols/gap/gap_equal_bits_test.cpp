// SPDX-License-Identifier: GPL-2.0-or-later
// The gap test's equal-bits rule through Vespin: clean pulse-distance frames
// whose data bits are all the same value form a single burst cluster, so
// the frame itself cannot tell short from long. The rule reads the symbol
// from the off-to-on ratio of the bursts (at most 2: short, 0; above 2 and
// below 4.5: long, 1; in Thomson7's 12-bit frames 6 to 12: its long 1)
// and then decodes the frame like any other, lead-in, bit count and branch. Frames are written from the protocols' public
// timing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocols/gap/gap_util.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kNecLeadOn = 9000, kNecLeadOff = 4500;
constexpr int kNecUnit = 560, kNecOne = 1690;
constexpr int kNecGap = 40000;
constexpr int kNecFreq = 38000;

// A lead-in, `bits` pulse-distance bits LSB first, a stop pulse and a gap.
vt::Train frame(int leadOn, int leadOff, uint64_t value, int bits, int on,
                int off0, int off1, int gap) {
  vt::Train t;
  if (leadOn > 0) t.pair(leadOn, leadOff);
  t.pulseDistance(value, bits, vt::kLsbFirst, on, off0, off1)
      .mark(on)
      .space(gap);
  return t;
}

// `bits` bursts of on / off behind the NEC lead-in, then the stop pulse.
vt::Train necBursts(int bits, int on, int off) {
  return frame(kNecLeadOn, kNecLeadOff, 0, bits, on, off, off, kNecGap);
}

struct Expected {
  std::string protocol;
  int device, subDevice, obc, hex0;
  std::string misc;
};

void expectFirst(const std::vector<vt::Decoding>& d, const Expected& e) {
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, e.protocol);
  EXPECT_EQ(d[0].device, e.device);
  EXPECT_EQ(d[0].subDevice, e.subDevice);
  EXPECT_EQ(d[0].obc, e.obc);
  EXPECT_EQ(d[0].hex[0], e.hex0);
  EXPECT_EQ(d[0].misc, e.misc);
}

struct ProtocolCase {
  const char* what;
  vt::Train train;
  int freq;
  Expected expected;
};

TEST(EqualBits, CleanFramesOfOneSymbolDecode) {
  const ProtocolCase cases[] = {
      // NECext address 0x0000, command 0x0000: the command's second byte is
      // not its complement, hence the -f16 form.
      {"NECext 0x0000/0x0000",
       frame(kNecLeadOn, kNecLeadOff, 0, 32, kNecUnit, kNecUnit, kNecOne,
             kNecGap),
       kNecFreq,
       {"NEC-f16", 0, 0, 0, 0, "no repeat: OBC2=0"}},
      {"NECext 0xFFFF/0xFFFF",
       frame(kNecLeadOn, kNecLeadOff, 0xFFFFFFFF, 32, kNecUnit, kNecUnit,
             kNecOne, kNecGap),
       kNecFreq,
       {"NEC-f16", 255, 255, 255, 255, "no repeat: OBC2=255"}},
      // Kaseikyo, vendor 0.0, every byte 0: the generic member.
      {"Kaseikyo zeros",
       frame(3456, 1728, 0, 48, 432, 432, 1296, 74000),
       37000,
       {"Kaseikyo-0.0", 0, 0, 0, 255, "no repeat: E=0"}},
      // 42 bits of 0 behind the NEC lead-in are no Aiwa frame (no
      // complements): the generic result, split halfway between the 1120 µs
      // bursts and imagined long ones of four ons.
      {"42-bit zeros",
       necBursts(42, kNecUnit, kNecUnit),
       kNecFreq,
       {"Gap-560-1680-42?", 0, 0, 0, -1, "no repeat: 0.0.0.0.0.0"}},
  };
  for (const ProtocolCase& c : cases) {
    SCOPED_TRACE(c.what);
    expectFirst(vt::decodeOnce(c.train, c.freq), c.expected);
  }
}

TEST(EqualBits, NecZerosKeepTheirDittos) {
  // The NEC branch absorbs the dittos behind the frame as it does when the
  // bits differ.
  vt::Train t = frame(kNecLeadOn, kNecLeadOff, 0, 32, kNecUnit, kNecUnit,
                      kNecOne, kNecGap);
  t.pair(kNecLeadOn, 2250).pair(kNecUnit, 96190);
  t.pair(kNecLeadOn, 2250).pair(kNecUnit, 96190);
  expectFirst(vt::decodeOnce(t, kNecFreq),
              {"NEC1-f16", 0, 0, 0, 0, "+ 2 dittos: OBC2=0"});
}

TEST(EqualBits, NecZerosSentTwiceAreOneDecodingWithACopy) {
  // The rule reports as the gap test: the finishing step knows the lead-in
  // and counts the second frame as a copy.
  vt::Train t = frame(kNecLeadOn, kNecLeadOff, 0, 32, kNecUnit, kNecUnit,
                      kNecOne, kNecGap);
  t.repeat(2);
  const auto d = vt::decodeOnce(t, kNecFreq);
  ASSERT_EQ(d.size(), 1u);
  expectFirst(d, {"NEC2-f16", 0, 0, 0, 0, "+ 1 copy: OBC2=0"});
}

TEST(EqualBits, FramesThatOtherTestsDecodeKeepTheirDecoding) {
  // Bi-phase frames of all ones (RC5 style, 889 µs half-bits) are trains
  // of equal 889 / 889 bursts. The gap test comes before the RC5 test, but
  // the rule reads a frame only after every test declined it: the
  // decodings with and without the rule are the same.
  constexpr int kHalf = 889;
  for (int bits = 12; bits <= 20; ++bits) {
    SCOPED_TRACE(bits);
    vt::Train t;
    t.biphase((1u << bits) - 1, bits, vt::kMsbFirst, kHalf, true);
    const auto with = vt::decodeOnce(t, 36000, 100000);
    gaputil::setEqualBits(false);
    const auto without = vt::decodeOnce(t, 36000, 100000);
    gaputil::setEqualBits(true);
    ASSERT_FALSE(without.empty());
    EXPECT_EQ(without[0].protocol.rfind("RC5", 0), 0u) << without[0].protocol;
    ASSERT_EQ(with.size(), without.size());
    for (size_t k = 0; k < with.size(); ++k) {
      EXPECT_EQ(with[k].protocol, without[k].protocol);
      EXPECT_EQ(with[k].device, without[k].device);
      EXPECT_EQ(with[k].obc, without[k].obc);
      EXPECT_EQ(with[k].misc, without[k].misc);
      EXPECT_EQ(with[k].context[0], without[k].context[0]);
      EXPECT_EQ(with[k].context[1], without[k].context[1]);
    }
  }
}

TEST(EqualBits, BurstsOfNeitherSymbolGetNoDecoding) {
  // Offs of 4.5 ons or more are no pulse-distance symbol of 32-bit frames;
  // Thomson7's 1 (500 / 4500) is one only in its own 12-bit frame, and a
  // 16-bit frame of it stays without a decoding, as do mixed frames.
  // Offs of 1.96 and 2.04 ons: one cluster, but of both symbols.
  vt::Train mixed;
  mixed.pair(kNecLeadOn, kNecLeadOff)
      .pulseDistance(0xFFFF0000, 32, vt::kLsbFirst, kNecUnit, 1100, 1140)
      .mark(kNecUnit)
      .space(kNecGap);
  const struct {
    const char* what;
    vt::Train train;
  } cases[] = {
      {"NEC lead-in, 32 bursts of 560 / 3000", necBursts(32, kNecUnit, 3000)},
      {"16 bursts of Thomson7's 500 / 4500",
       frame(0, 0, 0xFFFF, 16, 500, 4500, 4500, 60000)},
      {"short and long bursts in one cluster", mixed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(vt::decodeOnce(c.train, kNecFreq).empty());
  }
}

// Thomson7 sends 0 as 500 / 2000 and 1 as 500 / 4500. Its code 0 is a
// frame of bursts of ratio 4, which the rule takes for long symbols: the
// frame must not become Thomson7 code 0xFFF. The short symbol the rule
// imagines (an off of one on) is the frame's shortest burst, and Thomson7
// needs zeros of at least 3.5 ons.
TEST(EqualBits, ThomsonZerosAreNotReadAsOnes) {
  const vt::Train zeros = frame(0, 0, 0, 12, 500, 2000, 4500, 60000);
  for (const auto& d : vt::decodeOnce(zeros, 33000))
    EXPECT_NE(d.protocol, "Thomson7") << d.misc;
}

// Thomson7's code 0xFFF: device 15, toggle 1, OBC 127, every data burst
// 500 / 4500. Its zero, an off of four ons, is imagined.
TEST(EqualBits, ThomsonOnesDecode) {
  constexpr int kThomsonFreq = 33000, kThomsonGap = 60000;
  const vt::Train ones = frame(0, 0, 0xFFF, 12, 500, 2000, 4500, kThomsonGap);
  expectFirst(vt::decodeOnce(ones, kThomsonFreq),
              {"Thomson7", 15, -1, 127, 0, "no repeat: T=1"});
  // Sent twice with the toggle bit flipped, as remotes do: the first frame
  // is all ones, the second an ordinary two-cluster frame.
  vt::Train twice = ones;
  twice.append(frame(0, 0, 0xFEF, 12, 500, 2000, 4500, kThomsonGap));
  const auto d = vt::decodeOnce(twice, kThomsonFreq);
  ASSERT_EQ(d.size(), 2u);
  expectFirst(d, {"Thomson7", 15, -1, 127, 0, "no repeat: T=1"});
  EXPECT_EQ(d[1].protocol, "Thomson7");
  EXPECT_EQ(d[1].misc, "no repeat: T=0");
}

TEST(EqualBits, ThomsonRatioAndLengthHaveBoundaryPairs) {
  // Twelve data bursts of 500 / off: from 6 ons up to 12 ons (not
  // included) Thomson7's ones. Near 6 ons the imagined zero is too close
  // for the Thomson7 branch and the frame gets the generic result; the
  // same bursts in 10 or 13 data bits are no symbol.
  const struct {
    int bits, off;
    const char* protocol;  // "" for no decoding
    int obc;               // Thomson7's 7 bits, the generic result's 8
  } cases[] = {
      {12, 2999, "", -1},          {12, 3000, "Gap-500-3000-12?", 255},
      {12, 5999, "Thomson7", 127}, {12, 6000, "", -1},
      {10, 4500, "", -1},          {13, 4500, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, off " << c.off);
    const auto d =
        vt::decodeOnce(frame(0, 0, 0, c.bits, 500, c.off, c.off, 60000), 33000);
    if (c.protocol[0] == 0) {
      EXPECT_TRUE(d.empty()) << d[0].protocol;
      continue;
    }
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].protocol, c.protocol);
    EXPECT_EQ(d[0].obc, c.obc);
  }
}

TEST(EqualBits, RatioThresholdsHaveBoundaryPairs) {
  // 32 bursts of on / off behind the NEC lead-in. At most 2 ons of off is
  // the short symbol (all zeros), above 2 and below 4.5 the long one (all
  // ones); from 4.5 on, none. The bursts stay inside one cluster.
  const struct {
    int off;
    const char* protocol;  // "" for no decoding
    int device;
  } cases[] = {
      {2 * kNecUnit, "NEC-f16", 0},                       // exactly 2: short
      {2 * kNecUnit + 1, "NEC-f16", 255},                 // just above 2: long
      {4 * kNecUnit + kNecUnit / 2 - 1, "NEC-f16", 255},  // just below 4.5
      {4 * kNecUnit + kNecUnit / 2, "", -1},              // 4.5: neither
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.off);
    auto d = vt::decodeOnce(necBursts(32, kNecUnit, c.off), kNecFreq);
    if (c.protocol[0] == 0) {
      EXPECT_TRUE(d.empty());
      continue;
    }
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].protocol, c.protocol);
    EXPECT_EQ(d[0].device, c.device);
    EXPECT_EQ(d[0].obc, c.device);
  }
}

TEST(EqualBits, OneClusterFramesDecodedBeforeKeepTheirResult) {
  // Sixteen equal bursts behind a lead-in of 2.4 .. 4.5 split already read
  // as zeros, split at 31/22 of the burst (1127 µs), not at the 1200 µs the
  // equal-bits rule would take.
  vt::Train t = frame(2400, 1200, 0, 16, 400, 400, 1200, 40000);
  auto d = vt::decodeOnce(t, kNecFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Gap-400-1127-16?");
}

}  // namespace
