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
constexpr int kUnit = 422;        // us
constexpr int kGap = 80 * kUnit;  // us between frames

// 12 bits LSB first: device (3), sub-device (1), command (8). A 1 is a
// 3-unit mark and a 1-unit space, a 0 the reverse.
vt::Train f12(int device, int sub, int command) {
  vt::Train t;
  uint32_t v = device | sub << 3 | command << 4;
  t.bits(v, 12, vt::kLsbFirst, [](vt::Train& x, bool b) {
    x.pair(b ? 3 * kUnit : kUnit, b ? kUnit : 3 * kUnit);
  });
  return t.space(kGap);
}

}  // namespace

TEST(F12, Frame) {
  auto d = vt::decodeOnce(f12(5, 1, 0xA3), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "F12") << d[0];
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].subDevice, 1);
  EXPECT_EQ(d[0].obc, 0xA3);
  EXPECT_EQ(d[0].hex[0], -1);
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(F12, RepeatedFrames) {
  auto d = vt::decodeOnce(f12(2, 0, 0x1C).repeat(2), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "F12") << d[0];
  EXPECT_EQ(d[0].device, 2);
  EXPECT_EQ(d[0].subDevice, 0);
  EXPECT_EQ(d[0].obc, 0x1C);
  EXPECT_EQ(d[0].misc, "+ 1 copy");
}

// Only the last burst, whose space is the trailing gap, may be long in
// both halves; a burst of the same size with both halves long elsewhere
// is no F12 bit.
TEST(F12, LongMarkAndSpaceOnlyInLastBurst) {
  vt::Train t;
  for (int i = 0; i < 12; ++i) {
    if (i == 4)
      t.pair(2 * kUnit, 2 * kUnit);
    else
      t.pair(kUnit, 3 * kUnit);
  }
  t.space(kGap);
  for (const auto& x : vt::decodeOnce(t, kFreq))
    EXPECT_NE(x.protocol, "F12") << x;
}

VT_SAMPLE(kTestF12, "F12", kFreq, [] { return f12(5, 1, 0xA3); });
