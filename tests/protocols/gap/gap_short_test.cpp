// SPDX-License-Identifier: GPL-2.0-or-later
// Short pulse-distance codes of 5 to 13 bits: pid-0001, Archer, Jerrold,
// Viewstar, pid-0004, pid-0083, Akai, Matsui, "?10", RECS80, Velleman,
// Pace MSS, Thomson7, G.I.4DTV, Lumagen, pid-002A and Dishplayer.
#include <gtest/gtest.h>

#include "protocols/gap/gap_probe.h"
#include "support/signal_builder.h"

using namespace vespin;

using gaptest::reversed;

namespace {

// Bits as bursts of `on` plus off0 (0) or off1 (1).
std::function<void(vt::Train&, bool)> burst(int on, int off0, int off1) {
  return [=](vt::Train& t, bool b) { t.pair(on, b ? off1 : off0); };
}

// pid-0001: unmodulated 24 µs flashes, offs of 9314 (0) and 13486 (1) µs,
// five bits most significant first; frames follow each other, each led by
// a flash and a 21148 µs off.
vt::Train pid0001(const std::vector<int>& commands) {
  vt::Train t;
  for (int c : commands)
    t.pair(24, 21148).bits(c, 5, vt::kMsbFirst, burst(24, 9314, 13486));
  t.mark(24);
  return t;
}

// Archer (12 µs flashes, 3.3 / 4.7 ms offs, 9.7 ms gap) and Jerrold (44 µs
// flashes, 7.5 / 11.5 ms offs, 23.5 ms gap), unmodulated.
vt::Train archer(int command) {
  vt::Train t;
  t.pulseDistance(command, 5, vt::kLsbFirst, 12, 3300, 4700).pair(12, 9700);
  return t;
}
vt::Train jerrold(int command) {
  vt::Train t;
  t.pulseDistance(command, 5, vt::kLsbFirst, 44, 7500, 11500).pair(44, 23500);
  return t;
}

}  // namespace

TEST(Pid0001, IdenticalRepeatRequestsPreemption) {
  // The scan from burst 1, the first data burst.
  gaptest::Probe p(pid0001({0x16, 0x16}), 0, 1);
  EXPECT_STREQ(p.protocol, "pid-0001");
  EXPECT_EQ(*p.s->pOBC, 0x16);
  EXPECT_EQ(p.s->pHex[0], (31 - 0x16) * 8);
  EXPECT_EQ(p.s->out.pendingLevel, 2);
  EXPECT_EQ(p.s->out.pendingSpan, 7);

  // The repeat has no lead-in candidate of its own (the off in front of
  // its lead-in flash is a data off), so only the preemption keeps it from
  // being read as Jerrold. (From burst 0 both frames together also read as
  // a 12-bit Thomson7 frame.)
  auto d = vt::decodeOnce(pid0001({0x16, 0x16}), 0);
  const vt::Decoding* pid = vt::find(d, "pid-0001");
  ASSERT_NE(pid, nullptr) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(pid->obc, 0x16);
  EXPECT_EQ(pid->hex[0], (31 - 0x16) * 8);
  EXPECT_EQ(vt::find(d, "Jerrold"), nullptr);
}

TEST(Pid0001, DifferentRepeatStandsButRequestsNothing) {
  gaptest::Probe p(pid0001({0x16, 0x0B}), 0, 1);
  EXPECT_STREQ(p.protocol, "pid-0001");
  EXPECT_EQ(*p.s->pOBC, 0x16);
  EXPECT_EQ(p.s->out.pendingLevel, 0);

  auto d = vt::decodeOnce(pid0001({0x16, 0x0B}), 0);
  const vt::Decoding* pid = vt::find(d, "pid-0001");
  ASSERT_NE(pid, nullptr) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(pid->obc, 0x16);
  EXPECT_EQ(pid->misc, "no repeat");
  const vt::Decoding* jerrold = vt::find(d, "Jerrold");
  ASSERT_NE(jerrold, nullptr) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(jerrold->obc, reversed(0x0B, 5));
}

TEST(ArcherJerrold, NamedByTheirOffs) {
  auto a = vt::decodeOnce(archer(0x0B), 0);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a[0].protocol, "Archer");
  EXPECT_EQ(a[0].obc, 0x0B);
  EXPECT_EQ(a[0].hex[0], 208);  // 0x0B reversed over 8 bits
  EXPECT_EQ(a[0].misc, "no repeat");

  auto j = vt::decodeOnce(jerrold(0x16), 0);
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j[0].protocol, "Jerrold");
  EXPECT_EQ(j[0].obc, 0x16);
  EXPECT_EQ(j[0].hex[0], 104);
}

TEST(ArcherJerrold, DeclineUnderPreemptionAboveOne) {
  // Start the scan at burst 0 under a preemption of level 1 or 2 that
  // covers the first three frame starts.
  const unsigned span = 3u << 20;
  auto one = gaptest::decodeFrom(archer(0x0B), 0, span, 1u << 8);
  EXPECT_EQ(one.protocol, "Archer");
  auto two = gaptest::decodeFrom(archer(0x0B), 0, span, 2u << 8);
  EXPECT_EQ(two.protocol, "");
}

TEST(Viewstar, FiveBitsOfShortPulses) {
  // 337 µs pulses, bursts of 2022 and 3033 µs.
  vt::Train t;
  t.pulseDistance(0x0D, 5, vt::kLsbFirst, 337, 1685, 2696).pair(337, 8000);
  auto d = vt::decodeOnce(t, 50500);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Viewstar");
  EXPECT_EQ(d[0].obc, 0x0D);
  EXPECT_EQ(d[0].hex[0], 72);  // 31 - 13 reversed over 8 bits
}

TEST(Viewstar, OneClusterFrameOfTheViewstarKind) {
  // All bursts long: the gap test's one-cluster rule reads them as ones.
  vt::Train t;
  t.pulseDistance(0x1F, 5, vt::kLsbFirst, 337, 2696, 2696).pair(337, 8000);
  auto d = vt::decodeOnce(t, 50500);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Viewstar");
  EXPECT_EQ(d[0].obc, 0x1F);
}

TEST(Pid0004, SixBitsOfTinyFlashes) {
  vt::Train t;
  t.bits(0x0B, 6, vt::kMsbFirst, burst(12, 130, 372)).pair(12, 27000);
  auto d = vt::decodeOnce(t, 0);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "pid-0004");
  EXPECT_EQ(d[0].obc, 0x0B);
  EXPECT_EQ(d[0].hex[0], 211);
}

TEST(Pid0083, PairsOfBurstsAreBits) {
  // Pairs 10 01 10 10 01 (bit 2k first): values 1, 0, 1, 1, 0.
  const int bits = 1 | 1 << 3 | 1 << 4 | 1 << 6 | 1 << 9;
  vt::Train t;
  t.pulseDistance(bits, 10, vt::kLsbFirst, 200, 15800, 29800).pair(200, 90000);
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "pid-0083");
  EXPECT_EQ(d[0].obc, 22);
  EXPECT_EQ(d[0].hex[0], 72);
}

TEST(Pid0083, BrokenPairIsNotPid0083) {
  // A 1 1 pair: the frame has the right bursts but no pair coding.
  const int bits = 1 | 1 << 1 | 1 << 4 | 1 << 6 | 1 << 9;
  vt::Train t;
  t.pulseDistance(bits, 10, vt::kLsbFirst, 200, 15800, 29800).pair(200, 90000);
  for (const auto& x : vt::decodeOnce(t, 38000))
    EXPECT_NE(x.protocol, "pid-0083") << x;
}

TEST(TenBits, AkaiMatsuiAndQuestion10) {
  // Akai: 289 µs unit, offs of 2.6 and 6.3 units; device and command.
  vt::Train akai;
  akai.pulseDistance(5 | 0x4B << 3, 10, vt::kLsbFirst, 289, 751, 1821)
      .pair(289, 25300);
  auto d = vt::decodeOnce(akai, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Akai");
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].obc, 0x4B);
  EXPECT_EQ(d[0].hex[0], 22);

  // Matsui: 525 µs unit, bursts of 2 and 4 units.
  vt::Train matsui;
  matsui.pulseDistance(5 | 0x4B << 3, 10, vt::kLsbFirst, 525, 525, 1575)
      .pair(525, 30500);
  d = vt::decodeOnce(matsui, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Matsui");
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].obc, 0x4B);
  EXPECT_EQ(d[0].misc, "no repeat: 525/1050-1050/2100-2100");

  // "?10": 5 bits and their complement, bursts too long for Matsui.
  vt::Train q;
  q.pulseDistance(0x0D | (31 - 0x0D) << 5, 10, vt::kLsbFirst, 600, 1200, 3000)
      .pair(600, 40000);
  d = vt::decodeOnce(q, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "?10");
  EXPECT_EQ(d[0].obc, 0x0D);
}

TEST(TenBits, FrameMatchingNoneGivesNoDecoding) {
  // The "?10" timing without the complement: ten bits are too few for the
  // generic result.
  vt::Train q;
  q.pulseDistance(0x0D | 0x0D << 5, 10, vt::kLsbFirst, 600, 1200, 3000)
      .pair(600, 40000);
  EXPECT_TRUE(vt::decodeOnce(q, 38000).empty());
}

TEST(ElevenBits, Recs80AndVelleman) {
  // A start bit, toggle, 3-bit device, 6-bit command, most significant
  // bit first. RECS80: 158 µs pulses, bursts of 32 and 48 units.
  auto frame = [](int on, int off0, int off1, int toggle) {
    vt::Train t;
    t.bits(1 << 10 | toggle << 9 | 5 << 6 | 0x2B, 11, vt::kMsbFirst,
           burst(on, off0, off1))
        .pair(on, 45000);
    return t;
  };
  auto d = vt::decodeOnce(frame(158, 4898, 7426, 0), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "RECS80");
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].obc, 0x2B);
  EXPECT_EQ(d[0].hex[0], (63 - 0x2B) * 4);
  EXPECT_EQ(d[0].misc, "no repeat: T=0 (158/5056/7584)");

  // Velleman: longer pulses in bursts of the same length.
  d = vt::decodeOnce(frame(700, 5060, 7590, 1), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Velleman");
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].obc, 0x2B);
  EXPECT_EQ(d[0].misc, "no repeat: T=1");
}

TEST(TwelveBits, PaceMss) {
  // 630 µs unit: two 1 + 5 unit start bursts, then toggle, device and
  // command, most significant bit first, in bursts of 8 and 12 units.
  auto pace = [](int toggle, int device, int command) {
    vt::Train t;
    t.pair(630, 3150)
        .pair(630, 3150)
        .bits(toggle << 9 | device << 8 | command, 10, vt::kMsbFirst,
              burst(630, 4410, 6930))
        .pair(630, 100000);
    return t;
  };
  auto d = vt::decodeOnce(pace(1, 1, 0x5A), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Pace MSS");
  EXPECT_EQ(d[0].device, 1);
  EXPECT_EQ(d[0].obc, 0x5A);
  EXPECT_EQ(d[0].misc, "no repeat: T=1");

  // All data bits 0: one data burst length, which reads as all zeros.
  d = vt::decodeOnce(pace(0, 0, 0), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Pace MSS");
  EXPECT_EQ(d[0].device, 0);
  EXPECT_EQ(d[0].obc, 0);
  EXPECT_EQ(d[0].misc, "no repeat: T=0");
}

TEST(TwelveBits, Thomson7) {
  // 500 µs unit, bursts of 5 and 10 units: device, toggle, command.
  vt::Train t;
  t.pulseDistance(9 | 1 << 4 | 0x35 << 5, 12, vt::kLsbFirst, 500, 2000, 4500)
      .pair(500, 60000);
  auto d = vt::decodeOnce(t, 33000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Thomson7");
  EXPECT_EQ(d[0].device, 9);
  EXPECT_EQ(d[0].obc, 0x35);
  EXPECT_EQ(d[0].hex[0], 82);  // 127 - 0x35 reversed over 8 bits
  EXPECT_EQ(d[0].misc, "no repeat: T=1");
}

TEST(TwelveBits, GI4DTVReportsAWrongCheckNibble) {
  // 992 µs unit, lead-in 5 + 2 units: command, device, check nibble.
  auto frame = [](int check) {
    vt::Train t;
    t.pair(4960, 1984)
        .pulseDistance(0x2B | 2 << 6 | check << 8, 12, vt::kLsbFirst, 992, 992,
                       2976)
        .pair(992, 59520);
    return t;
  };
  auto d = vt::decodeOnce(frame(10), 37300);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "G.I.4DTV");
  EXPECT_EQ(d[0].device, 2);
  EXPECT_EQ(d[0].obc, 0x2B);
  EXPECT_EQ(d[0].misc, "no repeat");

  d = vt::decodeOnce(frame(3), 37300);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "G.I.4DTV");
  EXPECT_EQ(d[0].misc, "no repeat: C=3 expected 10");
}

TEST(TwelveBits, Lumagen) {
  // 416 µs unit, bursts of 7 and 13 units, frames 26 units apart: device,
  // parity bit, 7-bit command, most significant bit first.
  vt::Train frame;
  frame
      .bits(0xA << 8 | 1 << 7 | 0x35, 12, vt::kMsbFirst, burst(416, 2496, 4992))
      .pair(416, 10816);
  vt::Train t = frame;
  t.append(frame);
  auto d = vt::decodeOnce(t, 38400);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Lumagen");
  EXPECT_EQ(d[0].device, 0xA);
  EXPECT_EQ(d[0].obc, 0x35);
  EXPECT_EQ(d[0].hex[0], 0xB5);
  EXPECT_EQ(d[0].misc, "+ 1 copy");
}

TEST(ThirteenBits, Pid002A) {
  // Start and stop bursts (300 + 2800) longer than the data bursts.
  vt::Train t;
  t.pair(300, 2800)
      .pulseDistance(0x15 | 0x2A << 5, 11, vt::kLsbFirst, 300, 700, 1700)
      .pair(300, 2800)
      .pair(300, 60000);
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "pid-002A");
  EXPECT_EQ(d[0].device, 0x15);
  EXPECT_EQ(d[0].obc, 0x2A);
  EXPECT_EQ(d[0].hex[0], 0xA8);
  EXPECT_EQ(d[0].misc, "no repeat: 300/1000/2000/3100");
}

namespace {

// Dishplayer: 535 us unit, a 1 is 1 + 3 units, a 0 is 1 + 5 units; command,
// sub-device and device, most significant bit first, the frame closed by a
// 1 + 11 unit burst that leads the next.
constexpr int kDishUnit = 535;
vt::Train dishplayerLead() {
  vt::Train t;
  t.pair(kDishUnit, 11 * kDishUnit);
  return t;
}
vt::Train dishplayerFrame(int obc, int subDevice, int device) {
  auto bit = burst(kDishUnit, 5 * kDishUnit, 3 * kDishUnit);
  vt::Train t;
  t.bits(obc, 6, vt::kMsbFirst, bit)
      .bits(subDevice, 5, vt::kMsbFirst, bit)
      .bits(device, 2, vt::kMsbFirst, bit)
      .append(dishplayerLead());
  return t;
}

}  // namespace

TEST(ThirteenBits, Dishplayer) {
  vt::Train frame = dishplayerFrame(0x2B, 0x11, 2);
  vt::Train t = dishplayerLead();
  t.append(frame).append(frame);
  auto d = vt::decodeOnce(t, 38400);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Dishplayer");
  EXPECT_EQ(d[0].obc, 0x2B);
  EXPECT_EQ(d[0].subDevice, 0x11);
  EXPECT_EQ(d[0].device, 2);
  EXPECT_EQ(d[0].misc, "+ 1 copy");

  gaptest::Probe p(t, 38400, 1);
  EXPECT_STREQ(p.protocol, "Dishplayer");
  EXPECT_EQ(p.s->out.frameKind, kKindLeadInOnce);
  EXPECT_EQ(p.s->pLead1, p.s->pDuration);
}

// Three frames, each led by its own 1 + 11 unit burst and closed by one (two
// such bursts between frames): one Dishplayer reading and its two copies.
TEST(ThirteenBits, DishplayerSentThreeTimes) {
  vt::Train t = dishplayerLead();
  t.append(dishplayerFrame(16, 1, 0));
  t.repeat(3);
  auto d = vt::decodeOnce(t, 38400);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Dishplayer") << d[0];
  EXPECT_EQ(d[0].device, 0);
  EXPECT_EQ(d[0].subDevice, 1);
  EXPECT_EQ(d[0].obc, 16);
  EXPECT_EQ(d[0].misc, "+ 2 copies");
}

// Three frames as the two of the Dishplayer test: one lead burst, then each
// frame's closing 1 + 11 unit burst leads the next, the last one ending the
// signal (with its own space or a long gap). A 535 + 5885 us burst is only
// twice a 0 bit, so the scan first takes the whole train of 43 bursts as one
// frame: 42 bits, a generic gap reading, and for Airboard exactly sixteen
// complete bytes (no seventeenth byte, so the Airboard length limit plays no
// part). The Dishplayer reading of the last frame, with the two before it as
// copies, comes third.
TEST(ThirteenBits, DishplayerSentThreeTimesWithSharedLeadBursts) {
  vt::Train frame = dishplayerFrame(16, 1, 0);
  vt::Train t = dishplayerLead();
  t.append(frame).append(frame).append(frame);
  ASSERT_EQ(t.bursts(), 43);
  for (int finalGap : {11 * kDishUnit, 100000}) {
    vt::Train sent = t;
    sent.space(finalGap - 11 * kDishUnit);
    auto d = vt::decodeOnce(sent, 38400);
    ASSERT_EQ(d.size(), 3u) << finalGap;
    EXPECT_EQ(d[0].protocol, "Gap-535-4815-42?") << d[0];
    EXPECT_EQ(d[1].protocol,
              "AirB16-7F.BB.77.77.BB.7F.BB.77.77.BB.7F.BB.77.77.BB.FF")
        << d[1];
    EXPECT_EQ(d[2].protocol, "Dishplayer") << d[2];
    EXPECT_EQ(d[2].device, 0);
    EXPECT_EQ(d[2].subDevice, 1);
    EXPECT_EQ(d[2].obc, 16);
    EXPECT_EQ(d[2].misc, "+ 2 copies");
  }
}

TEST(ShortFrames, LookUpsStayInsideTheStoredSignal) {
  gaptest::decodeEveryCut(pid0001({0x16, 0x16, 0x16}), 0);
  vt::Train pace;
  pace.pair(630, 3150)
      .pair(630, 3150)
      .bits(0x25A, 10, vt::kMsbFirst, burst(630, 4410, 6930))
      .pair(630, 100000);
  gaptest::decodeEveryCut(pace, 38000);
}
