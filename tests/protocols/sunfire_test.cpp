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
constexpr int kUnit = 560;  // us
constexpr int kLeadOn = 16 * kUnit, kLeadOff = 8 * kUnit;
// A 0 is one unit of mark and one of space, a 1 three units of mark and one
// of space: the mark of a 1 outlasts a whole 0 burst.
constexpr int kOneOn = 3 * kUnit;
constexpr int kGap = 40000;  // us

// 12 bits MSB first (device 4, command 8), then their complement.
vt::Train sunfire(int device, int command) {
  vt::Train t;
  t.pair(kLeadOn, kLeadOff);
  uint32_t v = device << 8 | command;
  uint32_t all = v << 12 | (4095 - v);
  t.bits(all, 24, vt::kMsbFirst,
         [](vt::Train& x, bool b) { x.pair(b ? kOneOn : kUnit, kUnit); });
  return t.space(kGap);
}

}  // namespace

TEST(Sunfire, Frame) {
  auto d = vt::decodeOnce(sunfire(0x9, 0x4D), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Sunfire") << d[0];
  EXPECT_EQ(d[0].device, 0x9);
  EXPECT_EQ(d[0].obc, 0x4D);
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(Sunfire, SecondHalfMustComplementTheFirst) {
  vt::Train t;
  t.pair(kLeadOn, kLeadOff);
  t.bits(0x94D94D, 24, vt::kMsbFirst,
         [](vt::Train& x, bool b) { x.pair(b ? kOneOn : kUnit, kUnit); });
  t.space(kGap);
  for (const auto& x : vt::decodeOnce(t, kFreq))
    EXPECT_NE(x.protocol, "Sunfire") << x;
}

VT_SAMPLE(kTestSunfire, "Sunfire", kFreq, [] { return sunfire(0x9, 0x4D); });
