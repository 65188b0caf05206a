// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kBitTime = 2300;  // us
constexpr int kLeadBits = 8;    // lead-in on before any hidden ones

// The 24 code bits of a device and command: 18 data bits (with two check
// bits that make the nine bit pairs XOR to 0) in six groups of three, each
// sent differentially with an odd parity bit.
std::vector<int> lutronCode(int device, int obc) {
  std::vector<int> z;
  for (int k = 7; k >= 0; --k) z.push_back((device >> k) & 1);
  for (int k = 7; k >= 0; --k) z.push_back((obc >> k) & 1);
  int v = 0;
  for (int m = 0; m < 8; ++m) v ^= z[2 * m] * 2 + z[2 * m + 1];
  z.push_back(v >> 1);
  z.push_back(v & 1);
  std::vector<int> y;
  for (int g = 0; g < 6; ++g) {
    int a = z[3 * g], b = z[3 * g + 1], c = z[3 * g + 2];
    int y0 = a, y1 = a ^ b, y2 = b ^ c;
    y.insert(y.end(), {y0, y1, y2, 1 ^ y0 ^ y1 ^ y2});
  }
  return y;
}

// Leading ones merge into the lead-in on; the rest is a run-length stream
// that ends with the last 1.
vt::Train lutronFrame(const std::vector<int>& y, int* hidden) {
  int j = 0;
  while (j < 24 && y[j] == 1) ++j;
  int last = 23;
  while (y[last] == 0) --last;
  *hidden = j;
  vt::Train t;
  t.mark((kLeadBits + j) * kBitTime);
  for (int k = j; k <= last; ++k) y[k] ? t.mark(kBitTime) : t.space(kBitTime);
  return t.space(80000);
}

}  // namespace

TEST(Lutron, CodesWithAndWithoutHiddenLeadingOnes) {
  struct {
    int device, obc, hidden;
  } cases[] = {{0x12, 0x34, 0}, {0xE2, 0x91, 1}, {0xA3, 0x91, 3}};
  for (const auto& c : cases) {
    int hidden = -1;
    vt::Train t = lutronFrame(lutronCode(c.device, c.obc), &hidden);
    ASSERT_EQ(hidden, c.hidden);
    ASSERT_LE(t.bursts(), 10);
    auto all = vt::decodeOnce(t, 40000);
    const vt::Decoding* d = vt::find(all, "Lutron");
    ASSERT_NE(d, nullptr) << c.device;
    EXPECT_EQ(d->device, c.device);
    EXPECT_EQ(d->obc, c.obc);
  }
}

TEST(Lutron, BrokenGroupParityIsRejected) {
  std::vector<int> y = lutronCode(0x12, 0x34);
  y[7] ^= 1;  // parity bit of the second group
  int hidden;
  vt::Train t = lutronFrame(y, &hidden);
  EXPECT_EQ(vt::find(vt::decodeOnce(t, 40000), "Lutron"), nullptr);
}

VT_SAMPLE(kTestLutron, "Lutron", 40000, [] {
  int hidden;
  return lutronFrame(lutronCode(0x12, 0x34), &hidden);
});
