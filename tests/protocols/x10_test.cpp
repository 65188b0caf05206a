// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kFreq = 40000;
constexpr int kUnit = 565;  // us
// Bits of 14 units: a 1 is 7 units mark, 7 space; a 0 2 mark, 12 space.
constexpr int kOne = 7 * kUnit, kZeroOn = 2 * kUnit, kZeroOff = 12 * kUnit;
constexpr int kCloseOn = 21 * kUnit;  // closing mark, longer than a bit
constexpr int kCloseOff = 7 * kUnit;  // space after it within a key press

void x10Bits(vt::Train& t, uint32_t value, int count) {
  t.bits(value, count, vt::kLsbFirst, [](vt::Train& x, bool b) {
    if (b)
      x.pair(kOne, kOne);
    else
      x.pair(kZeroOn, kZeroOff);
  });
}

// Full form: a start 1, the 5-bit command LSB first, its complement, and
// the closing mark.
vt::Train x10Full(int command, int closeOff = kCloseOff) {
  vt::Train t;
  x10Bits(t, 1 | command << 1 | (31 - command) << 6, 11);
  return t.pair(kCloseOn, closeOff);
}

// Short form: the command, a 4-bit number sent MSB first, the closing mark.
vt::Train x10Short(int command, int number) {
  vt::Train t;
  x10Bits(t, command, 5);
  t.bits(number, 4, vt::kMsbFirst,
         [](vt::Train& x, bool b) { x10Bits(x, b ? 1 : 0, 1); });
  return t.pair(kCloseOn, kCloseOff);
}

}  // namespace

// hex[0] is the start bit and command, bit-reversed over 8 bits.
TEST(X10, FullForm) {
  auto d = vt::decodeOnce(x10Full(5, 40000), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "X10") << d[0];
  EXPECT_EQ(d[0].obc, 5);
  EXPECT_EQ(d[0].hex[0], 0xD0);  // msb(1 + 2 * 5, 8)
  EXPECT_EQ(d[0].device, -1);
  EXPECT_EQ(d[0].misc, "no repeat");
}

// Frames that follow a closing mark closely are still frames: the long
// mark before them separates them.
TEST(X10, RepeatedFullFramesAreCopies) {
  vt::Train t = x10Full(22).repeat(3);
  t.space(40000);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "X10") << d[0];
  EXPECT_EQ(d[0].obc, 22);
  EXPECT_EQ(d[0].misc, "+ 2 copies");
}

TEST(X10, ComplementMustMatch) {
  vt::Train t;
  x10Bits(t, 1 | 5 << 1 | 3 << 6, 11);  // 3 is not the complement of 5
  t.pair(kCloseOn, 40000);
  for (const auto& x : vt::decodeOnce(t, kFreq))
    EXPECT_NE(x.protocol.rfind("X10", 0), 0u) << x;
}

// Nothing precedes the first burst of a signal: its left edge is always
// good, whatever the closing mark (no look-up before the durations).
TEST(X10, FirstFrameHasNoBurstBeforeIt) {
  vt::Train t;
  x10Bits(t, 1 | 5 << 1 | 26 << 6, 11);
  t.pair(1500000000, 40000);  // a closing mark longer than the 1e9 us
                              // that stands for "no gap known"
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "X10") << d[0];
  EXPECT_EQ(d[0].obc, 5);
}

TEST(X10, ShortFormAlone) {
  vt::Train t = x10Short(5, 9);
  t.space(40000);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "X10:9") << d[0];
  EXPECT_EQ(d[0].obc, 5);
  EXPECT_EQ(d[0].hex[0], 0xD0);  // msb(2 * 5 + 1, 8)
  EXPECT_EQ(d[0].misc, "no repeat: invalid signal");
}

// The full frames after a short one carry the same command: they count as
// copies of it, and its "invalid signal" remark goes.
TEST(X10, ShortFormFollowedByFullFrames) {
  vt::Train t = x10Short(5, 9);
  t.append(x10Full(5)).append(x10Full(5, 40000));
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "X10:9") << d[0];
  EXPECT_EQ(d[0].obc, 5);
  EXPECT_EQ(d[0].misc, "+ 2 copies");
}

VT_SAMPLE(kTestX10, "X10", kFreq, [] { return x10Full(5, 40000); });
