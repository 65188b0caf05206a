// SPDX-License-Identifier: GPL-2.0-or-later
// Sharp and Denon: 15-bit frames sent as pairs, the second with the
// command and the flag bits inverted. 264 µs pulses, bursts of 1056 µs (0)
// and 2112 µs (1), about 40 ms between the frames.
#include <gtest/gtest.h>

#include "protocols/gap/gap_probe.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kOn = 264, kOff0 = 792, kOff1 = 1848, kGap = 40000;
constexpr int kSharpBit = 1 << 13, kInvertedBit = 1 << 14;

int frameValue(int address, int command, int flags) {
  return address | (command << 5) | flags;
}

// A Sharp frame and its inverted partner, or the Denon equivalents.
int firstFrame(int address, int command, bool sharp) {
  return frameValue(address, command, sharp ? kSharpBit : 0);
}
int secondFrame(int address, int command, bool sharp) {
  return frameValue(address, command ^ 0xFF,
                    sharp ? kInvertedBit : kSharpBit | kInvertedBit);
}

vt::Train& frame(vt::Train& t, int value, int gap = kGap, int on = kOn,
                 int off0 = kOff0, int off1 = kOff1) {
  return t.pulseDistance(value, 15, vt::kLsbFirst, on, off0, off1)
      .pair(on, gap);
}

}  // namespace

TEST(SharpDenon, SharpPairIsOneDecodingWithItsPartnerAsCopy) {
  vt::Train t;
  frame(t, firstFrame(1, 0x25, true));
  frame(t, secondFrame(1, 0x25, true));
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(d[0].protocol, "Sharp");
  EXPECT_EQ(d[0].device, 1);
  EXPECT_EQ(d[0].obc, 0x25);
  EXPECT_EQ(d[0].hex[0], 0xA4);  // 0x25 bit-reversed
  // The inverted frame found its preceding partner and reads the same.
  EXPECT_EQ(d[0].misc, "+ 1 copy");

  gaptest::Probe p(t, 38000);
  EXPECT_STREQ(p.protocol, "Sharp");
  EXPECT_EQ(p.s->out.frameKind, kKindInvertedPair);
  EXPECT_EQ(p.s->altForm, 0);
  EXPECT_EQ(p.s->out.pendingLevel, 1);
  EXPECT_EQ(p.s->out.pendingSpan, 16);
}

TEST(SharpDenon, DenonPair) {
  vt::Train t;
  frame(t, firstFrame(8, 0x9C, false));
  frame(t, secondFrame(8, 0x9C, false));
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Denon");
  EXPECT_EQ(d[0].device, 8);
  EXPECT_EQ(d[0].obc, 0x9C);
  EXPECT_EQ(d[0].hex[0], 0x39);
  EXPECT_EQ(d[0].misc, "+ 1 copy");
}

TEST(SharpDenon, LoneFramesAreMarkedAsHalfOfAPair) {
  struct Case {
    int value;
    const char* name;
    FrameKind nextKind;
  } cases[] = {
      {secondFrame(1, 0x25, true), "Sharp{2}", kKindStartRepeats},
      {firstFrame(1, 0x25, true), "Sharp{1}", kKindDittos},
      {firstFrame(8, 0x9C, false), "Denon{1}", kKindDittos},
      {secondFrame(8, 0x9C, false), "Denon{2}", kKindStartRepeats},
  };
  for (const Case& c : cases) {
    vt::Train t;
    frame(t, c.value);
    auto d = vt::decodeOnce(t, 38000);
    ASSERT_FALSE(d.empty()) << c.name;
    EXPECT_EQ(d[0].protocol, c.name);
    // The inverted frame reports the values of the first frame.
    EXPECT_EQ(d[0].obc, c.name[0] == 'S' ? 0x25 : 0x9C) << c.name;
    EXPECT_EQ(d[0].misc, "no repeat") << c.name;

    gaptest::Probe p(t, 38000);
    EXPECT_STREQ(p.protocol, c.name);
    EXPECT_EQ(p.s->out.frameKind, kKindSingle) << c.name;
    EXPECT_EQ(p.s->out.nextKind, c.nextKind) << c.name;
    EXPECT_EQ(p.s->altForm, 1) << c.name;
  }
}

TEST(SharpDenon, FollowingPartnerNeedsAGapBehindIt) {
  // The partner ends in 6 ms (not above 4 x 2112 µs) before a last pulse.
  vt::Train t;
  frame(t, firstFrame(1, 0x25, true));
  frame(t, secondFrame(1, 0x25, true), 6000).pair(kOn, kGap);
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Sharp{1}");

  // With its inverted partner also in front, that one is found instead.
  vt::Train u;
  frame(u, secondFrame(1, 0x25, true));
  frame(u, firstFrame(1, 0x25, true));
  frame(u, secondFrame(1, 0x25, true), 6000).pair(kOn, kGap);
  d = vt::decodeOnce(u, 38000);
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d[0].protocol, "Sharp{2}");  // nothing in front of it
  EXPECT_EQ(d[1].protocol, "Sharp");
  EXPECT_EQ(d[1].device, 1);
  EXPECT_EQ(d[1].obc, 0x25);
}

TEST(SharpDenon, FrameThatIsNotSharpFallsBackWithItsOwnFifteenBits) {
  // Slower bursts (1600 / 3200 µs) pass the pair checks but not the lone
  // frame checks; the second, identical frame is no partner. The partner
  // look-ups must leave the generic result its 15 bits.
  const int value = 0x1234;
  vt::Train t;
  frame(t, value, kGap, 400, 1200, 2800);
  frame(t, value, kGap, 400, 1200, 2800);
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Gap-400-2400-15?");
  EXPECT_EQ(d[0].device, value & 0x7F);
  EXPECT_EQ(d[0].obc, (value >> 7) & 0xFF);
  EXPECT_EQ(d[0].misc, "no repeat: 34.12");
  // The second frame, after its look-up of the frame in front, too.
  int generic = 0;
  for (const auto& x : d) {
    if (x.protocol != "Gap-400-2400-15?") continue;
    ++generic;
    EXPECT_EQ(x.misc, "no repeat: 34.12");
  }
  EXPECT_EQ(generic, 2);
}

TEST(SharpDenon, PartnerLookUpsStayInsideTheStoredSignal) {
  vt::Train t;
  frame(t, firstFrame(1, 0x25, true));
  frame(t, secondFrame(1, 0x25, true));
  frame(t, firstFrame(1, 0x25, true));
  gaptest::decodeEveryCut(t, 38000);
}
