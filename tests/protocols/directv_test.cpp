// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdio>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kShort = 600, kLong = 1200;  // us

int checkNibble(int f) {
  return (f - (f >> 2) - 13 * (f >> 6) - 7 * (f >> 4)) & 15;
}

// Lead-in, sixteen bits sent in the ons and offs of eight bursts (most
// significant first), and a closing pulse.
vt::Train directvFrame(int device, int command, int gap, int check = -1) {
  if (check < 0) check = checkNibble(command);
  unsigned bits = (device << 12) | (command << 4) | check;
  vt::Train t;
  t.pair(3600, 1200);
  for (int e = 15; e >= 0; e -= 2) {
    int on = (bits >> e) & 1 ? kLong : kShort;
    int off = (bits >> (e - 1)) & 1 ? kLong : kShort;
    t.pair(on, off);
  }
  t.mark(kShort).space(gap);
  return t;
}

}  // namespace

// The parameter: bit 0 remembers whether the first DirecTV frame the
// program ever decoded had a gap above 20 ms (so it depends on what ran
// before in this process and is only checked for consistency); bits 1 and 2
// give the carrier band of each frame.
TEST(DirecTV, CarrierGivesTheParameterBand) {
  struct {
    int freq;
    int band;
  } cases[] = {{38000, 2}, {39000, 2}, {40000, 0}, {48000, 0}, {56000, 4}};
  int firstGapBit = -1;
  for (const auto& c : cases) {
    auto d = vt::decodeOnce(directvFrame(5, 0x4B, 15000).repeat(2), c.freq);
    const vt::Decoding* x = vt::find(d, "DirecTV");
    ASSERT_NE(x, nullptr) << c.freq;
    EXPECT_EQ(x->device, 5);
    EXPECT_EQ(x->obc, 0x4B);
    EXPECT_EQ(x->hex[0], 0x4B);
    int parm = -1;
    ASSERT_EQ(std::sscanf(x->misc.c_str(), "+ 1 copy: Parm = %d", &parm), 1)
        << x->misc;
    EXPECT_EQ(parm & ~1, c.band) << c.freq;
    if (firstGapBit < 0) firstGapBit = parm & 1;
    EXPECT_EQ(parm & 1, firstGapBit) << c.freq;
  }
}

TEST(DirecTV, WrongCheckNibbleGivesNoDecoding) {
  int f = 0x4B;
  auto d = vt::decodeOnce(directvFrame(5, f, 30000, checkNibble(f) ^ 1), 38000);
  EXPECT_EQ(vt::find(d, "DirecTV"), nullptr);
}

VT_SAMPLE(kTestDirecTV, "DirecTV", 38000,
          [] { return directvFrame(5, 0x4B, 30000); });
