// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kQuantum = 289;  // us
constexpr int kPeriod = 3468;  // symbol period, us
constexpr int kPulse = 289;

// Symbol k (2, 4, 6 or 8 quanta of first off). Symbols with k < 8 hold a
// second pulse that closes the period; k = 8 closes it with a long pulse.
void symbol(vt::Train& t, int k, int period) {
  int off = k * kQuantum;
  if (k == 8) {
    t.space(off).mark(period - off);
  } else {
    t.space(off).mark(kPulse).space(period - off - 2 * kPulse).mark(kPulse);
  }
}

// Header burst, the first pulse, then eight symbols from the bit pairs of a
// 16-bit value (most significant pair first).
// The header on is stretched so that short periods still give a frame of
// about 30.5 ms.
vt::Train grundigFrame(uint16_t value, int period = kPeriod) {
  vt::Train t;
  int header = std::max(1156, 30500 - 8 * period - 1156);
  t.pair(header, 578).mark(578);
  for (int i = 7; i >= 0; --i) {
    int pair = (value >> (2 * i)) & 3;
    static const int kOfPair[4] = {8, 6, 4, 2};
    symbol(t, kOfPair[pair], period);
  }
  t.space(40000);
  return t;
}

}  // namespace

TEST(Grundig16, SymbolsGiveTheirBitPairs) {
  // Pairs 11 10 01 00 11 10 01 00.
  uint16_t v = 0xE4E4;
  auto d = vt::decodeOnce(grundigFrame(v), 38000);
  const vt::Decoding* g = vt::find(d, "Grundig16");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->device, v & 0x7F);
  EXPECT_EQ(g->obc, (v >> 7) & 0xFF);
  int x = (v >> 6) & 0xFF;
  EXPECT_EQ(g->hex[0], (x & 0x55) * 2 + ((x ^ (x >> 1)) & 0x55));
  EXPECT_EQ(g->misc, "no repeat: T=1");
}

TEST(Grundig16, CarrierNamesTheThirtyKilohertzForm) {
  EXPECT_NE(
      vt::find(vt::decodeOnce(grundigFrame(0x1234), 30000), "Grundig16-30"),
      nullptr);
  EXPECT_NE(vt::find(vt::decodeOnce(grundigFrame(0x1234), 38000), "Grundig16"),
            nullptr);
}

TEST(Grundig16, SymbolPeriodBounds) {
  struct {
    int period;
    bool accepted;
  } cases[] = {{3000, true}, {4161, true}, {2999, false}, {4162, false}};
  for (const auto& c : cases) {
    // All symbols of the k = 2 kind, so every period is the given one.
    auto d = vt::decodeOnce(grundigFrame(0xFFFF, c.period), 38000);
    bool found = vt::find(d, "Grundig16") != nullptr;
    EXPECT_EQ(found, c.accepted) << c.period;
  }
}

TEST(Grundig16, OffBetweenGridPointsIsRejected) {
  vt::Train t;
  t.pair(1156, 578).mark(578);
  symbol(t, 2, kPeriod);
  // Three quanta: between the symbol values.
  t.space(3 * kQuantum).mark(kPulse).space(kPeriod - 5 * kQuantum).mark(kPulse);
  for (int i = 0; i < 6; ++i) symbol(t, 2, kPeriod);
  t.space(40000);
  auto d = vt::decodeOnce(t, 38000);
  EXPECT_EQ(vt::find(d, "Grundig16"), nullptr);
}

VT_SAMPLE(kTestGrundig16, "Grundig16", 38000,
          [] { return grundigFrame(0xE4E4); });
