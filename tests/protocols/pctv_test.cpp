// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kBitTime = 800;  // us; the frame is 29 bit times

// Runs of equal bits become marks (ones) and spaces (zeros).
vt::Train runLength(vt::Train t, const std::vector<int>& bits, int bitTime) {
  for (int b : bits) b ? t.mark(bitTime) : t.space(bitTime);
  return t;
}

// Lead-in of 2 + 8 bit times, then 1, device, command (least significant
// first) and 1 1; `drop` leaves out that many bits at the end.
vt::Train pctvFrame(int device, int command, int bitTime = kBitTime,
                    int drop = 0) {
  std::vector<int> bits = {1};
  for (int i = 0; i < 8; ++i) bits.push_back((device >> i) & 1);
  for (int i = 0; i < 8; ++i) bits.push_back((command >> i) & 1);
  bits.push_back(1);
  bits.push_back(1);
  bits.resize(bits.size() - drop);
  vt::Train t;
  t.mark(2 * bitTime).space(8 * bitTime);
  return runLength(t, bits, bitTime).space(40000);
}

}  // namespace

TEST(PCTV, DeviceAndCommandFromTheRunLengthStream) {
  auto d = vt::decodeOnce(pctvFrame(0x35, 0xC2), 38000);
  const vt::Decoding* p = vt::find(d, "PCTV");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->device, 0x35);
  EXPECT_EQ(p->obc, 0xC2);
  EXPECT_EQ(p->misc, "no repeat: h=AC 43");
}

TEST(PCTV, StreamThatReachesTheGapWithBitsToSpareIsRejected) {
  // One bit short: the frame (28 bit times of 820 us) still passes the
  // screen, but the nineteenth bit would have to come from the gap.
  auto d = vt::decodeOnce(pctvFrame(0x35, 0xC2, 820, 1), 38000);
  EXPECT_EQ(vt::find(d, "PCTV"), nullptr);
}

VT_SAMPLE(kTestPCTV, "PCTV", 38000, [] { return pctvFrame(0x35, 0xC2); });

// The rounding into bit times, one duration of the frame changed to just
// inside and just outside: an off counts k bit times from k - 0.25 to
// k + 0.5, an on from k - 0.5 to k + 0.25. The bit time follows from the
// frame's length, which the change moves too, so the edges sit a little
// off 600 and 1200 us (an off of one bit time) and 1200 and 1800 us (an on
// of two).
TEST(PCTV, RoundingEdges) {
  struct Case {
    int index, us;
    bool decodes;
  };
  const Case cases[] = {
      {3, 595, true},  {3, 594, false},  // the off of bit 2: one bit time
      {3, 1221, true}, {3, 1222, false},
      {2, 1179, true}, {2, 1178, false},  // the on of bits 0 and 1: two
      {2, 1816, true}, {2, 1817, false},
  };
  const std::vector<int> clean = pctvFrame(0x35, 0xC2).durations();
  ASSERT_EQ(clean[2], 2 * kBitTime);
  ASSERT_EQ(clean[3], kBitTime);
  for (const Case& c : cases) {
    std::vector<int> d = clean;
    d[c.index] = c.us;
    auto r = vt::decodeAll(d, 38000, static_cast<int>(d.size() / 2), 0);
    const vt::Decoding* p = vt::find(r, "PCTV");
    EXPECT_EQ(p != nullptr && p->obc == 0xC2, c.decodes)
        << c.index << " " << c.us;
  }
}
