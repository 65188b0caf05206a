// SPDX-License-Identifier: GPL-2.0-or-later
// 16-bit pulse-distance codes: Bose, G.I. Cable, Dish_Network, Mitsubishi,
// JVC and SIM2, and the frames that must not be reported at all.
#include <gtest/gtest.h>

#include "protocols/gap/gap_probe.h"
#include "support/signal_builder.h"

using namespace vespin;

using gaptest::reversed;

namespace {

// JVC: 525 µs unit, lead-in 16 + 8 units, bursts of 2 (0) and 4 (1)
// units, 45 units after the stop pulse; repeats are sent without lead-in.
constexpr int kJvcT = 525;

vt::Train& jvcFrame(vt::Train& t, int device, int command) {
  return t
      .pulseDistance(device | command << 8, 16, vt::kLsbFirst, kJvcT, kJvcT,
                     3 * kJvcT)
      .pair(kJvcT, 45 * kJvcT);
}

vt::Train jvc(int device, int command, bool lead, int repeats) {
  vt::Train t;
  if (lead) t.pair(16 * kJvcT, 8 * kJvcT);
  for (int i = 0; i <= repeats; ++i) jvcFrame(t, device, command);
  return t;
}

// G.I. Cable: 490 µs unit, lead-in 18 + 9 units, offs of 4.5 (0) and 9 (1)
// units; the command, a 4-bit device and a check nibble that makes the four
// nibbles add up to a multiple of 16. Dittos: 18 + 4.5 units and a pulse.
constexpr int kGiT = 490;

vt::Train giCable(int command, int device, int dittos) {
  const int check = (32 - (command & 15) - (command >> 4) - device) & 15;
  vt::Train t;
  t.pair(18 * kGiT, 9 * kGiT)
      .pulseDistance(command | device << 8 | check << 12, 16, vt::kLsbFirst,
                     kGiT, 9 * kGiT / 2, 9 * kGiT)
      .pair(kGiT, 84 * kGiT);
  for (int i = 0; i < dittos; ++i)
    t.pair(18 * kGiT, 9 * kGiT / 2).pair(kGiT, 178 * kGiT);
  return t;
}

}  // namespace

TEST(Jvc, WithLeadInIsThePlainName) {
  auto d = vt::decodeOnce(jvc(3, 0x29, true, 0), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "JVC");
  EXPECT_EQ(d[0].device, 3);
  EXPECT_EQ(d[0].obc, 0x29);
  EXPECT_EQ(d[0].hex[0], 255 - reversed(0x29, 8));
  EXPECT_EQ(d[0].misc, "no repeat");

  gaptest::Probe p(jvc(3, 0x29, true, 0), 38000);
  EXPECT_STREQ(p.protocol, "JVC");
  EXPECT_EQ(p.s->altForm, 1);
  EXPECT_EQ(p.s->out.frameKind, kKindLeadInOnce);
}

TEST(Jvc, WithoutLeadInTheFinishingStepNamesItJvc2) {
  auto d = vt::decodeOnce(jvc(3, 0x29, false, 0), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "JVC{2}");
  EXPECT_EQ(d[0].device, 3);
  EXPECT_EQ(d[0].obc, 0x29);

  gaptest::Probe p(jvc(3, 0x29, false, 0), 38000);
  EXPECT_STREQ(p.protocol, "JVC");
  EXPECT_EQ(p.s->altForm, 0);
}

TEST(Jvc, RepeatsWithoutLeadInAreCopiesOfTheFirstFrame) {
  auto d = vt::decodeOnce(jvc(3, 0x29, true, 2), 38000);
  ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(d[0].protocol, "JVC");
  EXPECT_EQ(d[0].misc, "+ 2 copies");
}

TEST(GICable, WithoutDittosIsTheSingleForm) {
  auto d = vt::decodeOnce(giCable(0x4C, 3, 0), 38700);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "G.I. Cable{1}");
  EXPECT_EQ(d[0].device, 3);
  EXPECT_EQ(d[0].obc, 0x4C);
  EXPECT_EQ(d[0].hex[0], 0x32);
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(GICable, DittosAreAbsorbed) {
  auto d = vt::decodeOnce(giCable(0x4C, 3, 2), 38700);
  ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(d[0].protocol, "G.I. Cable");
  EXPECT_EQ(d[0].obc, 0x4C);
  EXPECT_EQ(d[0].misc, "+ 2 dittos");
}

TEST(GICable, WrongCheckNibbleIsNotGICable) {
  vt::Train t;
  t.pair(18 * kGiT, 9 * kGiT)
      .pulseDistance(0x4C | 3 << 8 | 5 << 12, 16, vt::kLsbFirst, kGiT,
                     9 * kGiT / 2, 9 * kGiT)
      .pair(kGiT, 84 * kGiT);
  auto d = vt::decodeOnce(t, 38700);
  for (const auto& x : d)
    EXPECT_EQ(x.protocol.find("G.I. Cable"), std::string::npos) << x;
}

TEST(Bose, CommandAndComplementBehindShortLeadIn) {
  // 500 µs unit: lead-in 2 + 3 units, bursts of 2 and 4 units.
  vt::Train t;
  t.pair(1000, 1500)
      .pulseDistance(0x4C | (0xFF ^ 0x4C) << 8, 16, vt::kLsbFirst, 500, 500,
                     1500)
      .pair(500, 40000);
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Bose");
  EXPECT_EQ(d[0].obc, 0x32);
  EXPECT_EQ(d[0].hex[0], 0x32);
  EXPECT_EQ(d[0].device, -1);
}

TEST(Mitsubishi, DeviceAndCommandWithoutLeadIn) {
  // 300 µs unit: bursts of 4 and 8 units, 80 units after the stop pulse.
  vt::Train t;
  t.pulseDistance(0x47 | 0x29 << 8, 16, vt::kLsbFirst, 300, 900, 2100)
      .pair(300, 24000);
  auto d = vt::decodeOnce(t, 32600);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Mitsubishi");
  EXPECT_EQ(d[0].device, 0x47);
  EXPECT_EQ(d[0].obc, 0x29);
  EXPECT_EQ(d[0].hex[0], 255 - reversed(0x29, 8));
}

TEST(DishNetwork, FieldsFromTheInvertedBits) {
  // 400 µs unit: a 1 is 1 + 4 units, a 0 is 1 + 7 units; a 6-bit command
  // most significant bit first, then 5 bits of sub-device and of device,
  // each frame closed by a 1 + 15 unit burst that leads the next.
  const int command = 0x2A, sub = 0x11, device = 0x05;
  auto bit = [](vt::Train& t, bool b) { t.pair(400, b ? 1600 : 2800); };
  vt::Train frame;
  frame.bits(command, 6, vt::kMsbFirst, bit)
      .bits(sub, 5, vt::kLsbFirst, bit)
      .bits(device, 5, vt::kLsbFirst, bit)
      .pair(400, 6000);
  vt::Train t;
  t.pair(400, 6000).append(frame).append(frame);
  auto d = vt::decodeOnce(t, 57600);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Dish_Network");
  EXPECT_EQ(d[0].obc, command);
  EXPECT_EQ(d[0].subDevice, sub);
  EXPECT_EQ(d[0].device, device);
  EXPECT_EQ(d[0].hex[0], command << 2 | 2);  // sub-device bits 0, 1 below
  EXPECT_EQ(d[0].misc, "+ 1 copy");

  // (From burst 0 the scan first reads both frames as one generic frame,
  // which the finishing step replaces by this decoding.)
  gaptest::Probe p(t, 57600, 1);
  EXPECT_STREQ(p.protocol, "Dish_Network");
  EXPECT_EQ(p.s->out.frameKind, kKindLeadInOnce);
  EXPECT_EQ(p.s->pLead1, p.s->pDuration);  // the 400 + 6000 burst in front
}

TEST(Sim2, LongPulses) {
  // 400 µs unit: pulses of 3 units, offs of 3 (0) and 7 (1) units.
  vt::Train t;
  t.pair(2400, 2800)
      .pulseDistance(0x12 | 0x34 << 8, 16, vt::kLsbFirst, 1200, 1200, 2800)
      .pair(1200, 30000);
  auto d = vt::decodeOnce(t, 38800);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "SIM2");
  EXPECT_EQ(d[0].device, 0x12);
  EXPECT_EQ(d[0].obc, 0x34);
  EXPECT_EQ(d[0].hex[0], -1);
}

TEST(Gap16, FirstHalfOfALongerFrameGivesNoDecoding) {
  // A 16-bit frame that is none of the named codes, ending in 560 + 40000
  // and led by a lone 560 + 40000 burst: the exclusion ends the test.
  vt::Train body;
  body.pulseDistance(0x5AC3, 16, vt::kLsbFirst, 560, 560, 2800)
      .pair(560, 40000)
      .mark(560);
  vt::Train led;
  led.pair(560, 40000).append(body);
  EXPECT_TRUE(vt::decodeOnce(led, 38000).empty());

  // Without that burst in front the frame gets the generic name.
  auto d = vt::decodeOnce(body, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Gap-560-2240-16?");
  EXPECT_EQ(d[0].device, 0xC3);
  EXPECT_EQ(d[0].obc, 0x5A);
  EXPECT_EQ(d[0].misc, "no repeat: C3.5A");
}

TEST(Gap16, LookUpsStayInsideTheStoredSignal) {
  gaptest::decodeEveryCut(giCable(0x4C, 3, 2), 38700);
  gaptest::decodeEveryCut(jvc(3, 0x29, true, 1), 38000);
}
