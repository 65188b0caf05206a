// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kLeadOn = 412, kLeadOff = 276, kOn = 164;

// A Nokia frame: lead-in burst, one burst per symbol whose gap tells the
// symbol, and a closing pulse.
vt::Train nokiaFrame(const std::vector<int>& gaps) {
  // With the lead-in and the closing pulse, n symbols make n + 2 bursts: 8, 14 and 18 for the 12-,
  // 24- and 32-bit forms.
  vt::Train t;
  t.pair(kLeadOn, kLeadOff);
  for (int g : gaps) t.pair(kOn, g);
  // The closing pulse bounds the last symbol's gap, which would otherwise run into the long final
  // space.
  t.mark(kOn).space(100000);
  return t;
}

// Symbol gaps on the 169 us grid.
int gapOf(int symbol) { return 276 + 169 * symbol; }

// Most significant pair first: 0x12345A with 12 symbols starts 00 01, giving gaps of 276 and 445
// us.
std::vector<int> symbolGaps(uint32_t value, int symbols) {
  std::vector<int> gaps;
  for (int i = symbols - 1; i >= 0; --i)
    gaps.push_back(gapOf((value >> (2 * i)) & 3));
  return gaps;
}

}  // namespace

TEST(Nokia, TwelveBitFrameFromItsGaps) {
  // Gaps 200, 400, 600, 800, 200, 400 are the symbols 0 1 2 3 0 1.
  auto d = vt::decodeOnce(nokiaFrame({200, 400, 600, 800, 200, 400}), 38000);
  const vt::Decoding* n = vt::find(d, "Nokia12");
  ASSERT_NE(n, nullptr);
  // The pairs 00 01 10 11 00 01 join to 0x1B1: the top four bits are device 1, the low eight 0xB1
  // = 177.
  EXPECT_EQ(n->device, 1);
  EXPECT_EQ(n->obc, 177);
  EXPECT_EQ(n->hex[0], 177);
  EXPECT_EQ(n->subDevice, -1);
}

TEST(Nokia, TwentyFourAndThirtyTwoBitForms) {
  auto d24 = vt::decodeOnce(nokiaFrame(symbolGaps(0x12345A, 12)), 36000);
  const vt::Decoding* n = vt::find(d24, "Nokia");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->device, 0x12);
  EXPECT_EQ(n->subDevice, 0x34);
  EXPECT_EQ(n->obc, 0x5A);
  EXPECT_EQ(n->hex[0], 0x5A);

  auto d32 = vt::decodeOnce(nokiaFrame(symbolGaps(0x1A2B3C4D, 16)), 36000);
  n = vt::find(d32, "Nokia32");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->device, 0x1A);
  EXPECT_EQ(n->subDevice, 0x2B);
  EXPECT_EQ(n->obc, 0x4D);
  // The third byte, 0x3C = 60, has no field of its own and shows up in the misc text.
  EXPECT_EQ(n->misc, "no repeat: X=60");
}

TEST(Nokia, GapsOffTheGridAndOtherLengthsAreRejected) {
  // Each lies 85 us outside the grid's ends, 276 and 783 us, just over half a 169 us step.
  for (int bad : {191, 868}) {
    auto d = vt::decodeOnce(nokiaFrame({200, bad, 600, 800, 200, 400}), 38000);
    EXPECT_EQ(vt::find(d, "Nokia12"), nullptr) << bad;
  }
  // Ten bursts: not a Nokia length.
  auto d = vt::decodeOnce(nokiaFrame({200, 400, 600, 800, 200, 400, 200, 400}),
                          38000);
  // rfind at position 0 is a prefix test, so this covers all three name forms.
  for (const auto& x : d) EXPECT_NE(x.protocol.rfind("Nokia", 0), 0u) << x;
}

VT_SAMPLE(kTestNokia, "Nokia12", 38000, [] {
  return nokiaFrame({200, 400, 600, 800, 200, 400});
});
