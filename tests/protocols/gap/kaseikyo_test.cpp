// SPDX-License-Identifier: GPL-2.0-or-later
// Kaseikyo family through Vespin: 48- and 56-bit frames with the 3456 +
// 1728 us lead-in and the 432 us unit, named from their vendor bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/signal_builder.h"

namespace {

// Kaseikyo timing, microseconds.
constexpr int kLeadOn = 3456, kLeadOff = 1728;
constexpr int kUnit = 432, kOne = 1296;
constexpr int kFrameGap = 74000;
constexpr int kFreq = 37000;

vt::Train kaseikyo(const std::vector<int>& bytes, int gap = kFrameGap) {
  vt::Train t;
  t.pair(kLeadOn, kLeadOff);
  for (int b : bytes) t.pulseDistance(b, 8, vt::kLsbFirst, kUnit, kUnit, kOne);
  t.mark(kUnit).space(gap);
  return t;
}

struct Expect {
  const char* name;
  int device, sub, obc, hex0, hex1;
  const char* misc;
};

void expectOnly(const std::vector<vt::Decoding>& d, const Expect& e) {
  ASSERT_EQ(d.size(), 1u) << (d.empty() ? std::string("none") : d[0].protocol);
  EXPECT_EQ(d[0].protocol, e.name) << d[0];
  EXPECT_EQ(d[0].device, e.device) << d[0];
  EXPECT_EQ(d[0].subDevice, e.sub) << d[0];
  EXPECT_EQ(d[0].obc, e.obc) << d[0];
  EXPECT_EQ(d[0].hex[0], e.hex0) << d[0];
  EXPECT_EQ(d[0].hex[1], e.hex1) << d[0];
  EXPECT_EQ(d[0].hex[2], -1) << d[0];
  EXPECT_EQ(d[0].misc, e.misc) << d[0];
}

struct Case {
  std::vector<int> bytes;
  Expect expect;
};

}  // namespace

TEST(Kaseikyo, Panasonic) {
  // Vendor 0x02 0x20, byte 5 the XOR of bytes 2 to 4.
  expectOnly(
      vt::decodeOnce(kaseikyo({0x02, 0x20, 0x80, 0x00, 0x3D, 0xBD}), kFreq),
      {"Panasonic", 128, 0, 61, 0x43, -1, "no repeat"});
  vt::Train two = kaseikyo({0x02, 0x20, 0x80, 0x00, 0x3D, 0xBD});
  two.repeat(2);
  expectOnly(vt::decodeOnce(two, kFreq),
             {"Panasonic", 128, 0, 61, 0x43, -1, "+ 1 copy"});
}

TEST(Kaseikyo, UnknownParityIsReportedWithQuestionMarks) {
  // Byte 5 off by one: no byte parity, no member, no nibble parity.
  expectOnly(
      vt::decodeOnce(kaseikyo({0x02, 0x20, 0x80, 0x00, 0x3D, 0xBC}), kFreq),
      {"??Kaseikyo-2.32", 8, 0, 188, 188, -1, "no repeat: G=61"});
}

TEST(Kaseikyo, FailedCheckNibbleFallsBack) {
  // Byte 2's low nibble is not the XOR of the vendor nibbles.
  auto d =
      vt::decodeOnce(kaseikyo({0x02, 0x20, 0x81, 0x00, 0x3D, 0xBD}), kFreq);
  expectOnly(d, {"Gap-432-1296-48?", 2, 32, 0xBD, -1, -1,
                 "no repeat: 2.20.81.0.3D.BD"});
}

TEST(Kaseikyo, Members48) {
  const Case cases[] = {
      {{0x03, 0x01, 0x12, 0x05, 0x20, 0x37},
       {"JVC-48", 0x12, 5, 32, 0xFB, -1, "no repeat"}},
      // Device from the high nibble of byte 2, a 12-bit command.
      {{0x54, 0x32, 0x30, 0xA2, 0x1C, 0x8E},
       {"Denon-K", 3, 2, 0x1CA, 0xC7, -1, "no repeat"}},
      // Equal bytes 3 and 4 leave the sub-device; no extension nibble.
      {{0x14, 0x63, 0x00, 0x07, 0x07, 0x42},
       {"Fujitsu", 7, -1, 66, 0xBD, -1, "no repeat"}},
      {{0x14, 0x63, 0x20, 0x07, 0x09, 0x42},
       {"Fujitsu", 7, 9, 66, 0xBD, -1, "no repeat: E=2"}},
      {{0xAA, 0x5A, 0x5F, 0x21, 0x40, 0x30},
       {"SharpDVD", 5, 33, 64, 0xFD, -1, "no repeat: E=3"}},
      {{0xAA, 0x5A, 0x5F, 0x21, 0x40, 0x00},
       {"SharpDVD", 5, 33, 64, 0xFD, -1, "no repeat"}},
      // Byte 5 is the plain sum of the nibbles 2 + 3 + 1 + 5 + 4.
      {{0x43, 0x53, 0x21, 0x13, 0x45, 0x0F},
       {"Teac-K", 2, 19, 69, 0x5D, 0x0F, "no repeat"}},
      // Nibbles 2 + 4 + 3 + 1 + 5 = 15.
      {{0x23, 0xCB, 0x16, 0x20, 0x34, 0x51},
       {"Mitsubishi-K", 1, 66, 19, -1, -1, "no repeat"}},
      // Another vendor whose nibble parity holds.
      {{0x11, 0x22, 0x10, 0x12, 0x34, 0x05},
       {"Kaseikyo-17.34", 1, 18, 52, 0xD3, -1, "no repeat: E=5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect.name);
    expectOnly(vt::decodeOnce(kaseikyo(c.bytes), kFreq), c.expect);
  }
}

TEST(Kaseikyo, TeacDittos) {
  vt::Train t = kaseikyo({0x43, 0x53, 0x21, 0x13, 0x45, 0x0F});
  vt::Train ditto;
  ditto.pair(kLeadOn, kLeadOff).pair(kUnit, kFrameGap);
  t.append(ditto).append(ditto);
  expectOnly(vt::decodeOnce(t, kFreq),
             {"Teac-K", 2, 19, 69, 0x5D, 0x0F, "+ 2 dittos"});
}

TEST(Kaseikyo, Members56) {
  const Case cases[] = {
      {{0x02, 0x20, 0x80, 0x01, 0x05, 0x3D, 0xB9},
       {"Panasonic2", 128, 1, 61, 0x43, -1, "no repeat: X=5"}},
      {{0x03, 0x01, 0x12, 0x05, 0x07, 0x20, 0x30},
       {"JVC-56", 0x12, 5, 32, 0xFB, -1, "no repeat: X=7"}},
      {{0x14, 0x63, 0x30, 0x07, 0x08, 0x09, 0x42},
       {"Fujitsu-56", 7, 8, 66, 0xBD, -1, "no repeat: X=9 E=3"}},
      {{0x14, 0x63, 0x00, 0x07, 0x07, 0x09, 0x42},
       {"Fujitsu-56", 7, -1, 66, 0xBD, -1, "no repeat: X=9"}},
      {{0x11, 0x22, 0xB0, 0x12, 0x34, 0x05, 0x0A},
       {"Kaseikyo56-17.34", 11, 18, 5, 0x5F, -1, "no repeat: X=52 E=10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect.name);
    expectOnly(vt::decodeOnce(kaseikyo(c.bytes), kFreq), c.expect);
  }
}

TEST(Kaseikyo, Unnamed56BitsFallBack) {
  // Passes lead-in and check nibble, but neither a member nor the nibble
  // parity: unlike 48 bits, it goes to the generic result.
  expectOnly(
      vt::decodeOnce(kaseikyo({0x11, 0x22, 0x00, 0x12, 0x34, 0x05, 0x0A}),
                     kFreq),
      {"Gap-432-1296-56?", 17, 34, 10, -1, -1, "no repeat: 11.22.0.12.34.5.A"});
}

TEST(Kaseikyo, Nec48TakesPrecedence) {
  // Also a valid Panasonic frame, but bytes 3 and 5 complement bytes 2
  // and 4.
  expectOnly(
      vt::decodeOnce(kaseikyo({0x02, 0x20, 0x80, 0x7F, 0x3D, 0xC2}), kFreq),
      {"48-NEC", 2, 32, 128, 0xFE, -1, "no repeat: E=61"});
}

TEST(Kaseikyo, NeedsItsLeadIn) {
  // Behind an NEC lead-in (on longer than 3.2 split) the Panasonic bytes
  // are no Kaseikyo frame.
  vt::Train t;
  t.pair(9000, 4500);
  for (int b : {0x02, 0x20, 0x80, 0x00, 0x3D, 0xBD})
    t.pulseDistance(b, 8, vt::kLsbFirst, kUnit, kUnit, kOne);
  t.mark(kUnit).space(kFrameGap);
  expectOnly(vt::decodeOnce(t, kFreq), {"Gap-432-1296-48?", 2, 32, 0xBD, -1, -1,
                                        "no repeat: 2.20.80.0.3D.BD"});
}
