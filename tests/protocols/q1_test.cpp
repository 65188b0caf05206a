// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kUnit = 500;

// Lead-in of 6 units, twelve bursts of 4..7 units (two bits each, least
// significant symbol first) and a closing pulse.
// offsetUs lengthens the first data burst only.
vt::Train q1Frame(uint32_t bits24, int unit = kUnit, int offsetUs = 0) {
  vt::Train t;
  t.pair(4 * unit, 2 * unit);
  for (int i = 0; i < 12; ++i) {
    int s = (bits24 >> (2 * i)) & 3;
    t.pair(unit, (3 + s) * unit + (i == 0 ? offsetUs : 0));
  }
  t.mark(unit).space(60000);
  return t;
}

}  // namespace

TEST(Q1, NameSpellsTheThreeBytes) {
  auto d = vt::decodeOnce(q1Frame(0xA03C05), 38000);
  const vt::Decoding* q = vt::find(d, "?1-05-3C-A0");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->device, 0x05);
  EXPECT_EQ(q->obc, 0x3C & 63);
  EXPECT_EQ(q->subDevice, 0);
  // C = low nibble of byte 2 XOR low nibble of byte 1.
  EXPECT_EQ(q->misc, "no repeat: C=C");
}

TEST(Q1, BurstsNearAWholeUnitReadAsThatUnit) {
  // 0.3 units off the grid still reads the same symbols.
  auto d = vt::decodeOnce(q1Frame(0xA03C05, kUnit, 150), 38000);
  EXPECT_NE(vt::find(d, "?1-05-3C-A0"), nullptr);
  // Exactly half a unit off the grid is rejected.
  d = vt::decodeOnce(q1Frame(0xA03C05, kUnit, 250), 38000);
  for (const auto& x : d) EXPECT_NE(x.protocol.rfind("?1-", 0), 0u) << x;
}

VT_SAMPLE(kTestQ1, "?1-05-3C-A0", 38000, [] { return q1Frame(0xA03C05); });
