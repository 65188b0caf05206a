// SPDX-License-Identifier: GPL-2.0-or-later
// NEC family through Vespin: NEC with dittos and copies, the name suffixes,
// NECx, Pioneer, Anthem, Tivo, Apple, Aiwa and 48-NEC, written from the
// protocols' public timing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

// NEC timing, microseconds.
constexpr int kLeadOn = 9000, kLeadOff = 4500;
constexpr int kUnit = 560, kOne = 1690;
constexpr int kFrameGap = 40000;
constexpr int kDittoOff = 2250, kDittoGap = 96190;  // 108 ms ditto period
constexpr int kNecxLead = 4500;
constexpr int kFreq = 38000;

uint64_t bytesValue(const std::vector<int>& bytes) {
  uint64_t v = 0;
  for (size_t j = 0; j < bytes.size(); ++j) v |= uint64_t(bytes[j]) << (8 * j);
  return v;
}

// A lead-in, the bytes LSB first as pulse distances, a stop pulse, a gap.
vt::Train necFrame(const std::vector<int>& bytes, int gap = kFrameGap,
                   int leadOn = kLeadOn, int leadOff = kLeadOff) {
  vt::Train t;
  t.pair(leadOn, leadOff)
      .pulseDistance(bytesValue(bytes), int(bytes.size()) * 8, vt::kLsbFirst,
                     kUnit, kUnit, kOne)
      .mark(kUnit)
      .space(gap);
  return t;
}

vt::Train necDitto() {
  vt::Train t;
  t.pair(kLeadOn, kDittoOff).pair(kUnit, kDittoGap);
  return t;
}

// The NECx ditto repeats the lead-in and sends the complement of the
// frame's first bit.
vt::Train necxDitto(bool firstBit) {
  vt::Train t;
  t.pair(kNecxLead, kNecxLead)
      .pair(kUnit, firstBit ? kUnit : kOne)
      .pair(kUnit, kDittoGap);
  return t;
}

const std::vector<int> kStandard = {0x04, 0xFB, 0x08, 0xF7};

void expectOnly(const std::vector<vt::Decoding>& d, const std::string& name,
                int device, int sub, int obc, int hex,
                const std::string& misc) {
  ASSERT_EQ(d.size(), 1u) << (d.empty() ? std::string("none") : d[0].protocol);
  EXPECT_EQ(d[0].protocol, name) << d[0];
  EXPECT_EQ(d[0].device, device) << d[0];
  EXPECT_EQ(d[0].subDevice, sub) << d[0];
  EXPECT_EQ(d[0].obc, obc) << d[0];
  EXPECT_EQ(d[0].hex[0], hex) << d[0];
  for (int k = 1; k < 4; ++k) EXPECT_EQ(d[0].hex[k], -1) << d[0];
  EXPECT_EQ(d[0].misc, misc) << d[0];
  EXPECT_EQ(d[0].error, "") << d[0];
}

}  // namespace

TEST(Nec, StandardFrameOnce) {
  // Device 4 with its complement as sub-device: the sub-device stays -1.
  // The hex value is the command complement 0xF7 reversed.
  expectOnly(vt::decodeOnce(necFrame(kStandard), kFreq), "NEC", 4, -1, 8, 0xEF,
             "no repeat");
}

TEST(Nec, DittosMakeNec1) {
  vt::Train one = necFrame(kStandard);
  one.append(necDitto());
  expectOnly(vt::decodeOnce(one, kFreq), "NEC1", 4, -1, 8, 0xEF, "+ 1 ditto");
  vt::Train two = necFrame(kStandard);
  two.append(necDitto()).append(necDitto());
  expectOnly(vt::decodeOnce(two, kFreq), "NEC1", 4, -1, 8, 0xEF, "+ 2 dittos");
}

TEST(Nec, CopiesMakeNec2) {
  vt::Train two = necFrame(kStandard);
  two.repeat(2);
  expectOnly(vt::decodeOnce(two, kFreq), "NEC2", 4, -1, 8, 0xEF, "+ 1 copy");
  vt::Train three = necFrame(kStandard);
  three.repeat(3);
  expectOnly(vt::decodeOnce(three, kFreq), "NEC2", 4, -1, 8, 0xEF,
             "+ 2 copies");
}

TEST(Nec, RepeatPartOfDittosAndOfFrames) {
  // As a remote definition gives it: the frame once, dittos repeated.
  // With a repeat part there is no repeat summary.
  expectOnly(vt::decodeParts(necFrame(kStandard), necDitto(), kFreq), "NEC1", 4,
             -1, 8, 0xEF, "");
  // A repeat part of whole frames (more than six bursts) names NEC2.
  expectOnly(vt::decodeParts(vt::Train(), necFrame(kStandard), kFreq), "NEC2",
             4, -1, 8, 0xEF, "");
}

TEST(Nec, SubDeviceWhenNotTheDeviceComplement) {
  expectOnly(vt::decodeOnce(necFrame({0x40, 0x12, 0x1B, 0xE4}), kFreq), "NEC",
             0x40, 0x12, 0x1B, 0x27, "no repeat");
}

TEST(Nec, SuffixFromCommandCheckByte) {
  struct Case {
    int check;  // byte 3 for command 0x08
    int hex;    // byte 3 reversed
    const char* suffix;
    const char* misc;  // the protocol's own misc text
  } cases[] = {{0xF7, 0xEF, "", ""},
               {0x77, 0xEE, "-y1", ""},  // 7 bits complemented
               {0xF6, 0x6F, "-y2", ""},
               {0x76, 0x6E, "-y3", ""},
               {0x12, 0x48, "-f16", "OBC2=18"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    const std::vector<int> bytes = {4, 0xFB, 8, c.check};
    const std::string tail = *c.misc ? std::string(": ") + c.misc : "";
    expectOnly(vt::decodeOnce(necFrame(bytes), kFreq),
               std::string("NEC") + c.suffix, 4, -1, 8, c.hex,
               "no repeat" + tail);
    vt::Train ditto = necFrame(bytes);
    ditto.append(necDitto());
    expectOnly(vt::decodeOnce(ditto, kFreq), std::string("NEC1") + c.suffix, 4,
               -1, 8, c.hex, "+ 1 ditto" + tail);
    vt::Train copy = necFrame(bytes);
    copy.repeat(2);
    expectOnly(vt::decodeOnce(copy, kFreq), std::string("NEC2") + c.suffix, 4,
               -1, 8, c.hex, "+ 1 copy" + tail);
  }
}

TEST(Nec, Pioneer40kHz) {
  // Pioneer: NEC framing with a 532 us unit at 40 kHz, whole frames only.
  vt::Train t;
  t.pair(8512, 4256)
      .pulseDistance(bytesValue({0xAA, 0x55, 0x1C, 0xE3}), 32, vt::kLsbFirst,
                     532, 532, 1596)
      .mark(532)
      .space(25000);
  expectOnly(vt::decodeOnce(t, 40000), "Pioneer", 0xAA, -1, 0x1C, 0xC7,
             "no repeat");
  // The same frame at another carrier is NEC.
  expectOnly(vt::decodeOnce(t, 38000), "NEC", 0xAA, -1, 0x1C, 0xC7,
             "no repeat");
  // Dittos make it NEC1 whatever the carrier.
  vt::Train d = necFrame(kStandard);
  d.append(necDitto());
  expectOnly(vt::decodeOnce(d, 40000), "NEC1", 4, -1, 8, 0xEF, "+ 1 ditto");
}

TEST(Nec, NecxLeadIn) {
  const std::vector<int> bytes = {0x07, 0x07, 0x02, 0xFD};
  // Behind the endless gap of a once-only frame: NECx.
  expectOnly(
      vt::decodeOnce(necFrame(bytes, kFrameGap, kNecxLead, kNecxLead), kFreq),
      "NECx", 7, 7, 2, 0xBF, "no repeat");
  // With its dittos: NECx1.
  vt::Train t = necFrame(bytes, kFrameGap, kNecxLead, kNecxLead);
  t.append(necxDitto(true)).append(necxDitto(true));
  expectOnly(vt::decodeOnce(t, kFreq), "NECx1", 7, 7, 2, 0xBF, "+ 2 dittos");
  // A first bit of 0 is repeated as a long bit.
  const std::vector<int> even = {0x06, 0x06, 0x02, 0xFD};
  vt::Train e = necFrame(even, kFrameGap, kNecxLead, kNecxLead);
  e.append(necxDitto(false));
  expectOnly(vt::decodeOnce(e, kFreq), "NECx1", 6, 6, 2, 0xBF, "+ 1 ditto");
}

TEST(Nec, NecxLeadInNeedsALongGap) {
  // Repeated whole frames: behind 45 ms the frame is NECx, behind 30 ms it
  // is plain NEC (both get the repeat digit of a repeat part).
  const std::vector<int> bytes = {0x07, 0x07, 0x02, 0xFD};
  expectOnly(
      vt::decodeParts(vt::Train(), necFrame(bytes, 45000, kNecxLead, kNecxLead),
                      kFreq),
      "NECx2", 7, 7, 2, 0xBF, "");
  expectOnly(
      vt::decodeParts(vt::Train(), necFrame(bytes, 30000, kNecxLead, kNecxLead),
                      kFreq),
      "NEC2", 7, 7, 2, 0xBF, "");
}

TEST(Nec, WithoutLeadInFallsBackToGeneric) {
  vt::Train t;
  t.pulseDistance(bytesValue(kStandard), 32, vt::kLsbFirst, kUnit, kUnit, kOne)
      .mark(kUnit)
      .space(kFrameGap);
  auto d = vt::decodeOnce(t, kFreq);
  const vt::Decoding* g = vt::find(d, "Gap-560-1685-32?");
  ASSERT_NE(g, nullptr) << (d.empty() ? "none" : d[0].protocol);
  EXPECT_EQ(g->device, 4);
  EXPECT_EQ(g->subDevice, 0xFB);
  EXPECT_EQ(g->obc, 0xF7);
  EXPECT_EQ(g->hex[0], -1);
  EXPECT_EQ(g->misc, "no repeat: 4.FB.8.F7");
  for (const auto& x : d) EXPECT_EQ(x.protocol.find("NEC"), std::string::npos);
}

TEST(Nec, AnthemBeforeNec) {
  // Command and check byte adding up to 36, or 292.
  expectOnly(vt::decodeOnce(necFrame({0x12, 0x34, 0x10, 0x14}), kFreq),
             "Anthem", 0x12, 0x34, 0x10, -1, "no repeat");
  expectOnly(vt::decodeOnce(necFrame({0x12, 0x34, 0x90, 0x94}), kFreq),
             "Anthem", 0x12, 0x34, 0x90, -1, "no repeat");
}

TEST(Nec, Tivo) {
  expectOnly(vt::decodeOnce(necFrame({0x85, 0x30, 0x10, 0xE3}), kFreq),
             "Tivo unit=3", 0x85, 0x30, 0x10, 0xF7, "no repeat");
}

TEST(Nec, Apple) {
  // Command 3 in the upper bits of byte 2, pairing id 93, odd parity.
  for (int vendor : {0xEE, 0xE0}) {
    SCOPED_TRACE(vendor);
    expectOnly(vt::decodeOnce(necFrame({vendor, 0x87, 0x06, 0x5D}), kFreq),
               "Apple", vendor, 0x87, 3, 0x9F, "no repeat: PairID=93");
  }
  // Even parity: an NEC frame with an unrelated check byte.
  expectOnly(vt::decodeOnce(necFrame({0xEE, 0x87, 0x06, 0x5C}), kFreq),
             "NEC-f16", 0xEE, 0x87, 0x06, 0x3A, "no repeat: OBC2=92");
}

TEST(Nec, Aiwa) {
  // 8-bit device, 5-bit sub-device, their complements, command and its
  // complement behind an 8.8 ms lead-in, 550 us unit.
  const uint64_t D = 0x5A, S = 0x0B, F = 0x21;
  const uint64_t bits =
      D | S << 8 | (255 - D) << 13 | (31 - S) << 21 | F << 26 | (255 - F) << 34;
  vt::Train frame;
  frame.pair(8800, 4400)
      .pulseDistance(bits, 42, vt::kLsbFirst, 550, 550, 1650)
      .mark(550)
      .space(kFrameGap);
  // Without dittos the frame is declared non-repeating.
  expectOnly(vt::decodeOnce(frame, kFreq), "Aiwa", 0x5A, 0x0B, 0x21, 0x84,
             "no repeat");
  vt::Train t = frame;
  vt::Train ditto;
  ditto.pair(8800, 4400).pair(550, 90000);
  t.append(ditto).append(ditto);
  expectOnly(vt::decodeOnce(t, kFreq), "Aiwa", 0x5A, 0x0B, 0x21, 0x84,
             "+ 2 dittos");
}

TEST(Nec, Nec48) {
  const std::vector<int> bytes = {0x10, 0x20, 0x30, 0xCF, 0x05, 0xFA};
  expectOnly(vt::decodeOnce(necFrame(bytes), kFreq), "48-NEC", 0x10, 0x20, 0x30,
             0xF3, "no repeat: E=5");
  vt::Train ditto = necFrame(bytes);
  ditto.append(necDitto());
  expectOnly(vt::decodeOnce(ditto, kFreq), "48-NEC1", 0x10, 0x20, 0x30, 0xF3,
             "+ 1 ditto: E=5");
  vt::Train copy = necFrame(bytes);
  copy.repeat(2);
  expectOnly(vt::decodeOnce(copy, kFreq), "48-NEC2", 0x10, 0x20, 0x30, 0xF3,
             "+ 1 copy: E=5");
}

VT_SAMPLE(kTestGap, "NEC", kFreq, [] { return necFrame(kStandard); });
