// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kFreq = 38000;
constexpr int kBit = 844;    // us
constexpr int kMark = 420;   // us; every mark opens a 0 bit
constexpr int kGap = 40000;  // us

// Bits 0..count-1 (bit 0 first, always 0): a 0 is a short mark and the
// rest of its bit time as space, a 1 a whole bit time of space. The ones
// after the last 0 merge into the trailing gap.
vt::Train akFrame(uint64_t bits, int count) {
  vt::Train t;
  for (int i = 0; i < count; ++i) {
    if ((bits >> i) & 1)
      t.space(kBit);
    else
      t.mark(kMark).space(kBit - kMark);
  }
  return t.space(kGap);
}

// The name: "AK-" and the bits, a dash before bits 13, 21, 25 and 33.
std::string akName(uint64_t bits, int count) {
  std::string s = "AK-";
  for (int i = 0; i < count; ++i) {
    if (i == 13 || i == 21 || i == 25 || i == 33) s += '-';
    s += ((bits >> i) & 1) ? '1' : '0';
  }
  return s;
}

// Fields: device bits 3..6, sub-device 7..9, command 13..19, bit 21.
uint64_t akBits(int device, int sub, int command, int bit21) {
  uint64_t b = 0;
  b |= 0x2ull;  // bits 0..2: 0, 1, 0
  b |= uint64_t(device) << 3;
  b |= uint64_t(sub) << 7;
  b |= 0x7ull << 10;  // bits 10..12: a three-bit run
  b |= uint64_t(command) << 13;
  b |= uint64_t(bit21) << 21;
  b |= 0x2ull << 22;   // bits 22..24: 0, 1, 0
  b |= 0x64ull << 25;  // bits 25..32
  b |= 1ull << 33;     // carried by the trailing gap
  return b;
}

// The AK decoding among all decodings of a signal (the pulse-distance test
// runs first and may give a generic reading of the same frame).
const vt::Decoding* findAK(const std::vector<vt::Decoding>& d) {
  for (const auto& x : d)
    if (x.protocol.rfind("AK-", 0) == 0) return &x;
  return nullptr;
}

}  // namespace

TEST(AK, Frame) {
  uint64_t bits = akBits(5, 3, 0x2C, 1);
  auto d = vt::decodeOnce(akFrame(bits, 34), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, akName(bits, 34)) << d[0];
  EXPECT_EQ(d[0].protocol, "AK-0101010110111-00110100-1010-00100110-1");
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].subDevice, 3);
  EXPECT_EQ(d[0].obc, 0x2C);
  EXPECT_EQ(d[0].hex[0], 0x34 + 1);  // msb(0x2C, 8) plus bit 21
  EXPECT_EQ(d[0].misc, "no repeat");
}

// With fewer than 34 bits before the trailing gap the gap fills the frame
// with ones up to bit 33.
TEST(AK, TrailingGapFillsToBit33) {
  uint64_t bits = akBits(9, 4, 0x11, 0);
  bits |= ~0ull << 27;  // bits 27.. are ones: the last 0 is bit 26
  const auto all = vt::decodeOnce(akFrame(bits, 34), kFreq);
  const vt::Decoding* d = findAK(all);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->protocol, akName(bits, 34)) << *d;
  EXPECT_EQ(d->protocol, "AK-0101001001111-10001000-0010-00111111-1");
  EXPECT_EQ(d->device, 9);
  EXPECT_EQ(d->subDevice, 4);
  EXPECT_EQ(d->obc, 0x11);
  EXPECT_EQ(d->hex[0], 0x88);
  EXPECT_EQ(d->misc, "no repeat");
}

// A longer frame names every bit up to the 0 that the trailing gap opens.
TEST(AK, LongerFrameEndsWithTheGapsZero) {
  uint64_t bits = akBits(5, 3, 0x2C, 1) & ~(1ull << 33);  // bits 33..35: 0
  auto d = vt::decodeOnce(akFrame(bits, 36), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, akName(bits, 36)) << d[0];
  EXPECT_EQ(d[0].protocol, "AK-0101010110111-00110100-1010-00100110-000");
}

VT_SAMPLE(kTestAK, "AK-0101010110111-00110100-1010-00100110-1", kFreq,
          [] { return akFrame(akBits(5, 3, 0x2C, 1), 34); });
