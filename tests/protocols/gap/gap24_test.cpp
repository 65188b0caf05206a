// SPDX-License-Identifier: GPL-2.0-or-later
// 24-bit pulse-distance codes: Dgtec and Kathrein (with dittos), Sampo,
// ScAtl-6 and Emerson (6-bit fields), RCA and its 38 kHz and old forms.
#include <gtest/gtest.h>

#include <numeric>

#include "protocols/gap/gap_probe.h"
#include "support/signal_builder.h"

using namespace vespin;

using gaptest::reversed;

namespace {

// Time of a train that ends in a mark, in µs.
int span(const vt::Train& t) {
  std::vector<int> d = t.durations(0);
  return std::accumulate(d.begin(), d.end(), 0);
}

// NEC-like 24-bit frames: lead-in 16 + 8 units, bursts of 2 and 4 units,
// frames and dittos `period` µs apart.
vt::Train& necLike(vt::Train& t, int unit, uint32_t value, int bits,
                   int period) {
  vt::Train f;
  f.pair(16 * unit, 8 * unit)
      .pulseDistance(value, bits, vt::kLsbFirst, unit, unit, 3 * unit)
      .mark(unit);
  return t.append(f).space(period - span(f));
}

// Dgtec: 560 µs unit, the device byte, the command and its complement;
// dittos of 16 + 4 units and a pulse, every 108 ms.
vt::Train dgtec(int device, int command, int dittos) {
  vt::Train t;
  necLike(t, 560, device | command << 8 | (255 - command) << 16, 24, 108000);
  for (int i = 0; i < dittos; ++i) {
    vt::Train r;
    r.pair(16 * 560, 4 * 560).mark(560);
    t.append(r).space(108000 - span(r));
  }
  return t;
}

// Kathrein: 540 µs unit, a 4-bit device and its complement, the command
// and its complement; dittos repeat the lead-in and the command, every
// 105 ms.
vt::Train kathrein(int device, int command, const std::vector<int>& dittos) {
  vt::Train t;
  necLike(t, 540,
          device | (15 - device) << 4 | command << 8 | (255 - command) << 16,
          24, 105000);
  for (int c : dittos) necLike(t, 540, c, 8, 105000);
  return t;
}

// The 6-bit codes: lead-in 4 + 4 units, bursts of 2 and 4 units, four
// 6-bit fields, 39 units after the stop pulse.
vt::Train sixBit(int unit, int a, int b, int c, int d) {
  vt::Train t;
  t.pair(4 * unit, 4 * unit)
      .pulseDistance(a | b << 6 | c << 12 | d << 18, 24, vt::kLsbFirst, unit,
                     unit, 3 * unit)
      .pair(unit, 39 * unit);
  return t;
}

// RCA: 460 µs unit, a 4-bit device and an 8-bit command, most significant
// bit first, then both complemented; 16 units after the stop pulse.
vt::Train rca(int leadOn, int device, int command) {
  auto bit = [](vt::Train& t, bool b) { t.pair(460, b ? 1840 : 920); };
  vt::Train t;
  t.pair(leadOn, 3680)
      .bits(device, 4, vt::kMsbFirst, bit)
      .bits(command, 8, vt::kMsbFirst, bit)
      .bits(15 - device, 4, vt::kMsbFirst, bit)
      .bits(255 - command, 8, vt::kMsbFirst, bit)
      .pair(460, 7360);
  return t;
}

}  // namespace

TEST(Dgtec, FrameWithoutDittosIsNonRepeating) {
  auto d = vt::decodeOnce(dgtec(0x12, 0x34, 0), 38000);
  ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(d[0].protocol, "Dgtec");
  EXPECT_EQ(d[0].device, 0x12);
  EXPECT_EQ(d[0].obc, 0x34);
  EXPECT_EQ(d[0].hex[0], reversed(255 - 0x34, 8));
  EXPECT_EQ(d[0].misc, "no repeat");

  gaptest::Probe p(dgtec(0x12, 0x34, 0), 38000);
  EXPECT_STREQ(p.protocol, "Dgtec");
  EXPECT_EQ(p.s->nDittos, -1);
}

TEST(Dgtec, DittosAreAbsorbedIntoTheFrame) {
  gaptest::Probe p(dgtec(0x12, 0x34, 3), 38000);
  EXPECT_STREQ(p.protocol, "Dgtec");
  EXPECT_EQ(p.s->nDittos, 3);
  EXPECT_EQ(p.s->nFrameL, 25 + 6);

  auto d = vt::decodeOnce(dgtec(0x12, 0x34, 3), 38000);
  ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(d[0].misc, "+ 3 dittos");
}

TEST(Kathrein, FrameWithoutDittosIsNonRepeating) {
  auto d = vt::decodeOnce(kathrein(5, 0x2C, {}), 38000);
  ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(d[0].protocol, "Kathrein");
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].obc, 0x2C);
  EXPECT_EQ(d[0].hex[0], reversed(255 - 0x2C, 8));
  // Declared non-repeating: no repeat summary in front.
  EXPECT_EQ(d[0].misc, "non-repeating");

  gaptest::Probe p(kathrein(5, 0x2C, {}), 38000);
  EXPECT_STREQ(p.protocol, "Kathrein");
  EXPECT_EQ(p.s->nDittos, -1);
  EXPECT_EQ(p.s->hasRepeatPart, 1);
}

TEST(Kathrein, DittosCarryTheCommand) {
  auto d = vt::decodeOnce(kathrein(5, 0x2C, {0x2C, 0x2C}), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Kathrein");
  EXPECT_EQ(d[0].misc, "+ 2 dittos");

  gaptest::Probe p(kathrein(5, 0x2C, {0x2C, 0x2C}), 38000);
  EXPECT_STREQ(p.protocol, "Kathrein");
  EXPECT_EQ(p.s->nDittos, 2);
  EXPECT_EQ(p.s->nFrameL, 25 + 20);
  EXPECT_EQ(p.s->nBit, 24);
}

TEST(Kathrein, EveryDittoMustCarryTheSameCommand) {
  // A first ditto with another command: none absorbed, non-repeating.
  gaptest::Probe first(kathrein(5, 0x2C, {0x2D, 0x2C}), 38000);
  EXPECT_STREQ(first.protocol, "Kathrein");
  EXPECT_STREQ(first.misc, "non-repeating");
  EXPECT_EQ(first.s->nDittos, -1);

  // Each later ditto is checked on its own command too: the absorption
  // stops in front of the second one.
  gaptest::Probe later(kathrein(5, 0x2C, {0x2C, 0xD3, 0x2C}), 38000);
  EXPECT_STREQ(later.protocol, "Kathrein");
  EXPECT_EQ(later.s->nDittos, 1);
  EXPECT_EQ(later.s->nFrameL, 25 + 10);
  auto d = vt::decodeOnce(kathrein(5, 0x2C, {0x2C, 0xD3, 0x2C}), 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].misc, "+ 1 ditto");
}

TEST(Kathrein, DittoCutOffByTheEndOfTheSignalIsNotRead) {
  // The ditto's lead-in and four data bursts only: nothing is read past
  // the stored durations, and the frame stays non-repeating.
  vt::Train t = kathrein(5, 0x2C, {});
  t.pair(8640, 4320).pulseDistance(0x2C, 4, vt::kLsbFirst, 540, 540, 1620);
  gaptest::Probe p(t, 38000);
  EXPECT_STREQ(p.protocol, "Kathrein");
  EXPECT_EQ(p.s->nDittos, -1);
}

TEST(SixBitCodes, CarrierTellsScAtl6FromEmerson) {
  // Bits 12-17 complement bits 0-5: ScAtl-6 at 56 kHz, else Emerson.
  const int dev = 0x15, cmd = 0x2B;
  vt::Train t = sixBit(872, dev, cmd, 63 - dev, 63 - cmd);
  auto s = vt::decodeOnce(t, 57600);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0].protocol, "ScAtl-6");
  EXPECT_EQ(s[0].device, dev);
  EXPECT_EQ(s[0].obc, cmd);
  EXPECT_EQ(s[0].hex[0], 148);  // byte 2 (0x52) reversed over 9 bits
  EXPECT_EQ(s[0].hex[1], -1);

  auto e = vt::decodeOnce(t, 36700);
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e[0].protocol, "Emerson");
  EXPECT_EQ(e[0].device, dev);
  EXPECT_EQ(e[0].obc, cmd);
  const int hex = reversed(63 - cmd, 8);
  EXPECT_EQ(e[0].hex[0], hex);
  EXPECT_EQ(e[0].hex[1], hex + 1);
  EXPECT_EQ(e[0].hex[2], hex + 2);
  EXPECT_EQ(e[0].hex[3], -1);
}

TEST(SixBitCodes, SampoHasASubDeviceInsteadOfTheComplement) {
  auto d = vt::decodeOnce(sixBit(833, 0x15, 0x2B, 7, 63 - 0x2B), 38400);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Sampo");
  EXPECT_EQ(d[0].device, 0x15);
  EXPECT_EQ(d[0].subDevice, 7);
  EXPECT_EQ(d[0].obc, 0x2B);
  EXPECT_EQ(d[0].hex[0], -1);
}

TEST(Rca, NamesByCarrierAndLeadIn) {
  struct Case {
    int freq, leadOn;
    const char* name;
  } cases[] = {
      {56000, 3680, "RCA"},
      {38000, 3680, "RCA-38"},
      {56000, 9200, "RCA(Old)"},  // lead-in pulse longer than 4 long offs
      {38000, 9200, "RCA-38(Old)"},
  };
  for (const Case& c : cases) {
    auto d = vt::decodeOnce(rca(c.leadOn, 0xA, 0x5C), c.freq);
    ASSERT_FALSE(d.empty()) << c.name;
    EXPECT_EQ(d[0].protocol, c.name);
    EXPECT_EQ(d[0].device, 0xA) << c.name;
    EXPECT_EQ(d[0].obc, 0x5C) << c.name;
    EXPECT_EQ(d[0].hex[0], 0x5C) << c.name;
    EXPECT_EQ(d[0].misc, "no repeat") << c.name;
  }
}

TEST(Gap24, FrameOfNoGroupFallsBackToTheGenericResult) {
  // NEC timing without lead-in or complement structure.
  vt::Train t;
  t.pulseDistance(0x123456, 24, vt::kLsbFirst, 560, 560, 1690).pair(560, 40000);
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Gap-560-1685-24?");
  EXPECT_EQ(d[0].device, 0x56);
  EXPECT_EQ(d[0].subDevice, 0x34);
  EXPECT_EQ(d[0].obc, 0x12);
  EXPECT_EQ(d[0].misc, "no repeat: 56.34.12");
}

TEST(Gap24, DittoLookUpsStayInsideTheStoredSignal) {
  gaptest::decodeEveryCut(kathrein(5, 0x2C, {0x2C, 0x2C}), 38000);
  gaptest::decodeEveryCut(dgtec(0x12, 0x34, 2), 38000);
  gaptest::decodeEveryCut(rca(3680, 0xA, 0x5C), 56000);
}

TEST(Kathrein, NonRepeatingFrameLeavesTheDecodingBeforeItsSummary) {
  // An NEC frame, then a Kathrein frame: the Kathrein frame ends the NEC
  // decoding's look-ahead and is reported by the next call.
  vt::Train t;
  necLike(t, 560, 0x04 | 0xFB << 8 | 0x08 << 16 | 0xF7 << 24, 32, 108000);
  t.append(kathrein(5, 0x2C, {}));
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_EQ(d.size(), 2u) << ::testing::PrintToString(vt::names(d));
  EXPECT_EQ(d[0].protocol, "NEC");
  EXPECT_EQ(d[0].misc, "no repeat");
  EXPECT_EQ(d[1].protocol, "Kathrein");
  EXPECT_EQ(d[1].misc, "non-repeating");
}
