// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kFreq = 38000;
// A short start burst, then bits of one size: a 1 with a long mark.
constexpr int kStartOn = 400, kStartOff = 600;  // us
constexpr int kShort = 500, kLong = 1500;       // us; bits are 2000 us
constexpr int kGap = 30000;                     // us

// 13 bits MSB first: device (4), command (8), parity bit; then a closing
// mark.
vt::Train gxb(int device, int command, int parityBit) {
  vt::Train t;
  t.pair(kStartOn, kStartOff);
  uint32_t v = device << 9 | command << 1 | parityBit;
  t.bits(v, 13, vt::kMsbFirst, [](vt::Train& x, bool b) {
    x.pair(b ? kLong : kShort, b ? kShort : kLong);
  });
  return t.pair(kShort, kGap);
}

}  // namespace

// 0x35 has four ones: a parity bit of 1 makes the nine bits odd.
TEST(GXB, ValidParity) {
  auto d = vt::decodeOnce(gxb(0xA, 0x35, 1), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "GXB") << d[0];
  EXPECT_EQ(d[0].device, 0xA);
  EXPECT_EQ(d[0].obc, 0x35);
  EXPECT_EQ(d[0].subDevice, -1);
  EXPECT_EQ(d[0].misc, "no repeat");
}

// A parity failure keeps device and command but names all twelve bits and
// the parity bit.
TEST(GXB, ParityFailure) {
  auto d = vt::decodeOnce(gxb(0xA, 0x35, 0), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "GXB-A35.0") << d[0];
  EXPECT_EQ(d[0].device, 0xA);
  EXPECT_EQ(d[0].obc, 0x35);
}

// 0x83 has three ones: with the parity bit set the nine bits are even.
TEST(GXB, ParityFailureWithParityBitSet) {
  auto d = vt::decodeOnce(gxb(0x3, 0x83, 1), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "GXB-383.1") << d[0];
  EXPECT_EQ(d[0].device, 0x3);
  EXPECT_EQ(d[0].obc, 0x83);
}

VT_SAMPLE(kTestGXB, "GXB", kFreq, [] { return gxb(0xA, 0x35, 1); });
