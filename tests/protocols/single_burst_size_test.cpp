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
// Bursts of one size (1000 us): a 1 has the long mark.
constexpr int kShort = 300, kLong = 700;  // us
constexpr int kGap = 30000;               // us

// 16 bits LSB first: the command and the complement byte.
vt::Train pid0003(int command, int second) {
  vt::Train t;
  t.bits(command | second << 8, 16, vt::kLsbFirst, [](vt::Train& x, bool b) {
    x.pair(b ? kLong : kShort, b ? kShort : kLong);
  });
  return t.space(kGap);
}

}  // namespace

TEST(Pid0003, Frame) {
  auto d = vt::decodeOnce(pid0003(0x2D, 0xD2), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "pid-0003") << d[0];
  EXPECT_EQ(d[0].obc, 0x2D);
  EXPECT_EQ(d[0].hex[0], 0xB4);  // msb(0x2D, 8)
  EXPECT_EQ(d[0].device, -1);
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(Pid0003, SecondByteMustBeTheComplement) {
  for (const auto& x : vt::decodeOnce(pid0003(0x2D, 0xD3), kFreq))
    EXPECT_NE(x.protocol, "pid-0003") << x;
}

VT_SAMPLE(kTestSingleBurstSize, "pid-0003", kFreq,
          [] { return pid0003(0x2D, 0xD2); });
