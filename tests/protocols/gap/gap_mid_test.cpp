// SPDX-License-Identifier: GPL-2.0-or-later
// Pulse-distance codes of 17 to 40 bits: Proton, Konka, Feelux, Metz19,
// Samsung20, Panasonic_Old, Samsung36 and IODATA.
#include <gtest/gtest.h>

#include <numeric>

#include "protocols/gap/gap_probe.h"
#include "support/signal_builder.h"

using namespace vespin;

using gaptest::reversed;

namespace {

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Proton: 500 µs unit, lead-in 16 + 8 units, the device byte, a 1 + 8 unit
// separator, the command byte.
vt::Train proton(int device, int command) {
  vt::Train t;
  t.pair(8000, 4000)
      .pulseDistance(device, 8, vt::kLsbFirst, 500, 500, 1500)
      .pair(500, 4000)
      .pulseDistance(command, 8, vt::kLsbFirst, 500, 500, 1500)
      .pair(500, 40000);
  return t;
}

// Konka: 500 µs unit, lead-in 6 + 6 units, bursts of 4 and 6 units, both
// bytes most significant bit first, a 1 + 8 unit separator and a stop.
vt::Train konka(int leadOn, int leadOff, int device, int command) {
  vt::Train t;
  t.pair(leadOn, leadOff)
      .pulseDistance(device, 8, vt::kMsbFirst, 500, 1500, 2500)
      .pulseDistance(command, 8, vt::kMsbFirst, 500, 1500, 2500)
      .pair(500, 4000)
      .pair(500, 23000);
  return t;
}

// Feelux shape: 350 µs unit, a short lead-in pulse with a 15-unit off,
// bursts of 3 and 6 units, and a 1 + 11 unit separator.
vt::Train feelux(int first, int second) {
  vt::Train t;
  t.pair(350, 5250)
      .pulseDistance(first | second << 8, 16, vt::kLsbFirst, 350, 700, 1750)
      .pair(350, 3850)
      .pair(350, 30000);
  return t;
}

// Metz19: 106 µs unit, lead-in 8 + 22 units, pulses of 4 units, offs of
// 9 and 16 units; toggle, device and command with their complements, most
// significant bit first.
vt::Train metz19(bool lead, int toggle, int device, int command) {
  auto bit = [](vt::Train& t, bool b) { t.pair(424, b ? 1696 : 954); };
  vt::Train t;
  if (lead) t.pair(848, 2332);
  t.bits(toggle, 1, vt::kMsbFirst, bit)
      .bits(device, 3, vt::kMsbFirst, bit)
      .bits(7 - device, 3, vt::kMsbFirst, bit)
      .bits(command, 6, vt::kMsbFirst, bit)
      .bits(63 - command, 6, vt::kMsbFirst, bit)
      .pair(424, 90000);
  return t;
}

// Samsung36: 500 µs unit, lead-in 9 + 9 units, device and sub-device
// bytes, a 1 + 9 unit separator, a 4-bit field, the command and its
// complement.
vt::Train samsung36(int device, int sub, int e, int command) {
  vt::Train t;
  t.pair(4500, 4500)
      .pulseDistance(device | sub << 8, 16, vt::kLsbFirst, 500, 500, 1500)
      .pair(500, 4500)
      .pulseDistance(e | command << 4 | (255 - command) << 12, 20,
                     vt::kLsbFirst, 500, 500, 1500)
      .pair(500, 59000);
  return t;
}

// IODATA: 550 µs unit, lead-in 16 + 8 units, four 7-bit fields, the
// command and a check nibble.
vt::Train iodata(int a, int device, int sub, int b, int command, int check) {
  vt::Train t;
  t.pair(8800, 4400)
      .pulseDistance(uint64_t(a) | uint64_t(device) << 7 | uint64_t(sub) << 14 |
                         uint64_t(b) << 21 | uint64_t(command) << 28 |
                         uint64_t(check) << 36,
                     40, vt::kLsbFirst, 550, 550, 1650)
      .pair(550, 40000);
  return t;
}

}  // namespace

TEST(Proton, SeparatorBetweenDeviceAndCommand) {
  auto d = vt::decodeOnce(proton(0x47, 0x29), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Proton");
  EXPECT_EQ(d[0].device, 0x47);
  EXPECT_EQ(d[0].obc, 0x29);
  EXPECT_EQ(d[0].hex[0], 255 - reversed(0x29, 8));
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(Konka, KonkaKindWinsOverProtonLeadIn) {
  // Konka's 3000 + 3000 lead-in also lies inside Proton's lead-in window;
  // the lead-in kind found for the frame is Konka's.
  auto d = vt::decodeOnce(konka(3000, 3000, 0x21, 0x5C), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Konka");
  EXPECT_EQ(d[0].device, 0x21);
  EXPECT_EQ(d[0].obc, 0x5C);
  EXPECT_EQ(d[0].hex[0], 0x5C);
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(Konka, KindBranchesDecideTheName) {
  // Straight through the branch: kind 4 is Konka whatever the separator
  // position; kind 16 (Samsung36 kind) is none of the 17-bit codes.
  gaptest::Probe p(konka(3000, 3000, 0x21, 0x5C), 38000);
  ASSERT_STREQ(p.protocol, "Konka");
  Signal& s = *p.s;
  s.out.name.clear();
  EXPECT_TRUE(s.gapBits17(GapFrame{0, 0, 0, 4}));
  EXPECT_STREQ(s.out.name.str(), "Konka");
  s.out.name.clear();
  EXPECT_FALSE(s.gapBits17(GapFrame{0, 0, 0, 16}));
  EXPECT_STREQ(s.out.name.str(), "");
}

TEST(Konka, LongLeadInOfTheSamsung36KindFallsBack) {
  auto d = vt::decodeOnce(konka(4500, 4500, 0x21, 0x5C), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(startsWith(d[0].protocol, "Gap-")) << d[0];
  EXPECT_TRUE(d[0].protocol.find("-17?") != std::string::npos) << d[0];
}

TEST(Feelux, BytesMustAddUpTo255) {
  auto d = vt::decodeOnce(feelux(0x3A, 0xC5), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Feelux");
  EXPECT_EQ(d[0].obc, 0x5C);
  EXPECT_EQ(d[0].hex[0], 0x5C);

  d = vt::decodeOnce(feelux(0x3A, 0xC4), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(startsWith(d[0].protocol, "Gap-")) << d[0];
  EXPECT_EQ(vt::find(d, "Feelux"), nullptr);
}

TEST(Metz19, FieldsWithComplementsBehindItsLeadIn) {
  auto d = vt::decodeOnce(metz19(true, 1, 5, 0x2D), 37900);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Metz19");
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].obc, 0x2D);
  EXPECT_EQ(d[0].hex[0], 0x2D);
  EXPECT_EQ(d[0].misc, "no repeat: T=1");
}

TEST(Metz19, WithoutLeadInIsOnlyAGenericFrame) {
  auto d = vt::decodeOnce(metz19(false, 0, 5, 0x2D), 37900);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Gap-424-1749-19?");
}

TEST(Samsung20, SixSixAndEightBits) {
  // 564 µs unit, lead-in 8 + 8 units.
  vt::Train t;
  t.pair(4512, 4512)
      .pulseDistance(0x21 | 0x0C << 6 | 0x9E << 12, 20, vt::kLsbFirst, 564, 564,
                     1692)
      .pair(564, 40000);
  auto d = vt::decodeOnce(t, 38400);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Samsung20");
  EXPECT_EQ(d[0].device, 0x21);
  EXPECT_EQ(d[0].subDevice, 0x0C);
  EXPECT_EQ(d[0].obc, 0x9E);
  EXPECT_EQ(d[0].hex[0], 0x79);
}

TEST(PanasonicOld, CommandOneGivesThreeHexValues) {
  // 833 µs unit, lead-in 4 + 4 units; device and command, then both
  // complemented.
  const int dev = 0x0B, cmd = 1;
  vt::Train t;
  t.pair(3332, 3332)
      .pulseDistance(dev | cmd << 5 | (31 - dev) << 11 | (63 - cmd) << 16, 22,
                     vt::kLsbFirst, 833, 833, 2499)
      .pair(833, 40000);
  auto d = vt::decodeOnce(t, 57600);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Panasonic_Old");
  EXPECT_EQ(d[0].device, dev);
  EXPECT_EQ(d[0].obc, cmd);
  EXPECT_EQ(d[0].hex[0], 131);
  EXPECT_EQ(d[0].hex[1], 130);
  EXPECT_EQ(d[0].hex[2], 129);
}

TEST(Samsung36, WholeFrameNotItsFirstHalf) {
  vt::Train t = samsung36(0x12, 0x34, 3, 0x5A);
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(d[0].protocol, "Samsung36");
  EXPECT_EQ(d[0].device, 0x12);
  EXPECT_EQ(d[0].subDevice, 0x34);
  EXPECT_EQ(d[0].obc, 0x5A);
  EXPECT_EQ(d[0].hex[0], 0x5A);
  EXPECT_EQ(d[0].misc, "no repeat: E=3");

  gaptest::Probe p(t, 38000);
  EXPECT_STREQ(p.protocol, "Samsung36");
  EXPECT_EQ(p.s->out.pendingLevel, 1);
  EXPECT_EQ(p.s->out.pendingSpan, 38);
}

TEST(Iodata, NameFromCheckAndOuterFields) {
  // The check nibble 0 with command 0x9C gives N = 5.
  auto d = vt::decodeOnce(iodata(0, 0x11, 0x22, 0, 0x9C, 0), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "IODATA5");
  EXPECT_EQ(d[0].device, 0x11);
  EXPECT_EQ(d[0].subDevice, 0x22);
  EXPECT_EQ(d[0].obc, 0x9C);
  EXPECT_EQ(d[0].hex[0], 0x39);

  d = vt::decodeOnce(iodata(3, 0x11, 0x22, 0, 0x9C, 0), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "IODATA5-3-0");
}

TEST(Gap17To40, LookUpsStayInsideTheStoredSignal) {
  gaptest::decodeEveryCut(samsung36(0x12, 0x34, 3, 0x5A), 38000);
  gaptest::decodeEveryCut(konka(3000, 3000, 0x21, 0x5C), 38000);
}
