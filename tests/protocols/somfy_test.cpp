// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

// Nine bits of 1600 us bursts: a long burst is a 0 when its on is short and a 1
// when its on is long; `pairs` sends the chosen 1 bits as two short bursts
// instead. The last bit is carried by the closing pulse's length.
vt::Train somfyFrame(unsigned bits, unsigned pairs = 0) {
  vt::Train t;
  t.pair(4800, 1600);
  for (int i = 0; i < 8; ++i) {
    bool b = (bits >> i) & 1;
    if (b && ((pairs >> i) & 1))
      t.pair(310, 310).pair(310, 310);
    else if (b)
      t.pair(1200, 400);
    else
      t.pair(400, 1200);
  }
  t.mark((bits >> 8) & 1 ? 1200 : 400).space(30000);
  return t;
}

unsigned somfyBits(unsigned u, unsigned w) {
  return u | (w << 2) | (((4 * u + w + 3) & 15) << 5);
}

}  // namespace

TEST(Somfy, LongAndPairedBitsDecode) {
  // u = 1, w = 2 gives check 9: bits 1 0 0 1 0 1 0 0 1; three of the ones
  // are sent as short pairs.
  unsigned bits = somfyBits(1, 2);
  ASSERT_EQ(bits, 0x129u);
  auto d = vt::decodeOnce(somfyFrame(bits, 0x29), 38000);
  const vt::Decoding* s = vt::find(d, "Somfy");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->obc, 1);
  EXPECT_EQ(s->device, 2);
}

TEST(Somfy, WrongCheckIsRejected) {
  unsigned bits = somfyBits(1, 2) ^ (1u << 5);
  auto d = vt::decodeOnce(somfyFrame(bits, 0x09), 38000);
  EXPECT_EQ(vt::find(d, "Somfy"), nullptr);
}

TEST(Somfy, FrameThatNeedsATenthBitIsRejected) {
  vt::Train t;
  t.pair(4800, 1600);
  for (int i = 0; i < 9; ++i) t.pair(400, 1200);
  t.mark(400).space(30000);
  EXPECT_EQ(vt::find(vt::decodeOnce(t, 38000), "Somfy"), nullptr);
}

VT_SAMPLE(kTestSomfy, "Somfy", 38000,
          [] { return somfyFrame(somfyBits(1, 2), 0x29); });
