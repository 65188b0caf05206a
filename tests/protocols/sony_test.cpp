// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kFreq = 40000;
constexpr int kUnit = 600;      // us
constexpr int kPeriod = 45000;  // us from frame start to frame start

// One Sony frame: a 2400/600 lead-in and `bits` pulse-width bits LSB first
// (1 = 1200 us mark, 0 = 600 us mark, 600 us spaces), padded to the 45 ms
// frame period. value holds the 7-bit command, then the device bits (and
// for 20 bits the 8-bit extension).
vt::Train sonyFrame(uint32_t value, int bits, int leadOn = 4 * kUnit) {
  vt::Train t;
  t.pair(leadOn, kUnit);
  t.pulseWidth(value, bits, vt::kLsbFirst, kUnit, 2 * kUnit, kUnit);
  int length = leadOn + kUnit;
  for (int i = 0; i < bits; ++i) length += ((value >> i) & 1 ? 3 : 2) * kUnit;
  t.space(kPeriod - length);
  return t;
}

uint32_t sony12(int command, int device) { return command | device << 7; }
uint32_t sony20(int command, int device, int ext) {
  return command | device << 7 | ext << 12;
}

struct SonyCase {
  uint32_t value;
  int bits;
  std::string name;
  int device, subDevice, obc, hex0, hex1;
};

class SonyFrames : public ::testing::TestWithParam<SonyCase> {};

}  // namespace

// Three copies, as a remote sends at least; the value fields follow the
// LSB-first layout, hex[0] is the command bit-reversed over 8 bits.
TEST_P(SonyFrames, DecodeWithCopies) {
  const SonyCase& c = GetParam();
  auto d = vt::decodeOnce(sonyFrame(c.value, c.bits).repeat(3), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, c.name) << d[0];
  EXPECT_EQ(d[0].device, c.device);
  EXPECT_EQ(d[0].subDevice, c.subDevice);
  EXPECT_EQ(d[0].obc, c.obc);
  EXPECT_EQ(d[0].hex[0], c.hex0);
  EXPECT_EQ(d[0].hex[1], c.hex1);
  EXPECT_EQ(d[0].hex[2], -1);
  EXPECT_EQ(d[0].misc, "+ 2 copies");
}

INSTANTIATE_TEST_SUITE_P(
    Sony, SonyFrames,
    ::testing::Values(
        // Power on a TV: command 0x15, device 1. hex 0xA8 = msb(0x15, 8).
        SonyCase{sony12(0x15, 1), 12, "Sony12", 1, -1, 0x15, 0xA8, 0xA9},
        // An 8-bit device.
        SonyCase{sony12(0x2A, 0xA4), 15, "Sony15", 0xA4, -1, 0x2A, 0x54, 0x55},
        // 5-bit device and 8-bit extension; no hex[1].
        SonyCase{sony20(0x39, 0x1A, 0x49), 20, "Sony20", 0x1A, 0x49, 0x39, 0x9C,
                 -1},
        // Sony8 reports the eight bits as OBC only.
        SonyCase{0xC5, 8, "Sony8", -1, -1, 0xC5, -1, -1}));

// Data bursts all of one kind leave no gap between a 0 and a 1 size: the
// split then falls back to 1500 us, which needs a lead-in above 1980 us.
TEST(Sony, UniformFramesUseTheFixedSplit) {
  auto ones = vt::decodeOnce(sonyFrame(sony12(0x7F, 0x1F), 12), kFreq);
  ASSERT_FALSE(ones.empty());
  EXPECT_EQ(ones[0].protocol, "Sony12") << ones[0];
  EXPECT_EQ(ones[0].obc, 0x7F);
  EXPECT_EQ(ones[0].device, 0x1F);
  EXPECT_EQ(ones[0].hex[0], 0xFE);
  EXPECT_EQ(ones[0].hex[1], 0xFF);
  EXPECT_EQ(ones[0].misc, "no repeat");

  auto zeros = vt::decodeOnce(sonyFrame(0, 12), kFreq);
  ASSERT_FALSE(zeros.empty());
  EXPECT_EQ(zeros[0].protocol, "Sony12") << zeros[0];
  EXPECT_EQ(zeros[0].obc, 0);
  EXPECT_EQ(zeros[0].device, 0);
  EXPECT_EQ(zeros[0].hex[0], 0);
  EXPECT_EQ(zeros[0].hex[1], 1);
}

TEST(Sony, UniformFrameWithShortLeadInIsNotSony) {
  // A 1200 us lead-in mark makes a 1800 us lead-in burst: below 1980 us.
  auto d = vt::decodeOnce(sonyFrame(sony12(0x7F, 0x1F), 12, 2 * kUnit), kFreq);
  for (const auto& x : d) EXPECT_NE(x.protocol.rfind("Sony", 0), 0u) << x;
}

// The last bit has no space of its own; its mark alone decides it.
TEST(Sony, LastBitFromItsMark) {
  for (int device : {0x0F, 0x1F}) {
    auto d = vt::decodeOnce(sonyFrame(sony12(0x12, device), 12), kFreq);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].protocol, "Sony12") << d[0];
    EXPECT_EQ(d[0].device, device);
  }
}

// A Sony frame followed by the serial character burst that some Sony remotes
// send with it (0x80 and then 0x98 or 0xE6 characters) is one decoding.
TEST(Sony, AsyncCompanionIsMerged) {
  constexpr int kBit = 300;  // us, serial bit time
  vt::Train t = sonyFrame(sony12(0x15, 1), 12);
  for (int byte : {0x80, 0x98, 0xE6, 0x98, 0xE6}) {
    t.mark(kBit);  // start bit
    for (int k = 0; k < 8; ++k) {
      if ((byte >> k) & 1)
        t.space(kBit);
      else
        t.mark(kBit);
    }
    t.space(kBit);  // stop bit
  }
  t.space(40000);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Sony12"}) << d[0];
  EXPECT_EQ(d[0].obc, 0x15);
  EXPECT_EQ(d[0].misc, "no repeat");
}

// Other serial characters after a Sony frame are a decoding of their own.
TEST(Sony, OtherAsyncAfterSonyStaysSeparate) {
  constexpr int kBit = 300;  // us
  vt::Train t = sonyFrame(sony12(0x15, 1), 12);
  for (int byte : {0x80, 0x12, 0xE6, 0x98, 0xE6}) {
    t.mark(kBit);
    for (int k = 0; k < 8; ++k) {
      if ((byte >> k) & 1)
        t.space(kBit);
      else
        t.mark(kBit);
    }
    t.space(kBit);
  }
  t.space(40000);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].protocol, "Sony12");
  EXPECT_EQ(d[1].protocol, "Async5:289-312:80.12..98.E6");
  EXPECT_EQ(d[1].misc, "no repeat: 80 12 E6 98 E6");
}

VT_SAMPLE(kTestSony, "Sony12", kFreq,
          [] { return sonyFrame(sony12(0x7F, 0x1F), 12); });

// Sony's bounds, just inside and just outside: every data mark of a frame
// set to `mark` (0 keeps the frame's own), and the lead-in mark.
TEST(Sony, BoundEdges) {
  struct Case {
    const char* bound;
    uint32_t value;
    int bits, leadOn, mark;
    int obc;  // -1: no Sony decoding
  };
  const Case cases[] = {
      // A uniform frame needs a lead-in burst above 1980 us (3.3 units).
      {"uniform lead-in", 0xFFF, 12, 1381, 0, 0x7F},
      {"uniform lead-in", 0xFFF, 12, 1380, 0, -1},
      // ... data bursts above 900 us (1.5 units), and a third of the
      // lead-in burst ...
      {"uniform shortest", 0, 12, 1500, 301, 0},
      {"uniform shortest", 0, 12, 1500, 300, -1},
      // ... and is split at 1500 us (2.5 units).
      {"uniform split", 0, 12, 2400, 901, 0x7F},
      {"uniform split", 0, 12, 2400, 900, 0},
      // The 8-bit form: a lead-in burst below 3300 us (5.5 units) ...
      {"8-bit lead-in", 0x55, 8, 2699, 0, 0x55},
      {"8-bit lead-in", 0x55, 8, 2700, 0, -1},
      // ... and data bursts below 1980 us.
      {"8-bit data", 0x55, 8, 2400, 1379, 0x55},
      {"8-bit data", 0x55, 8, 2400, 1380, -1},
  };
  for (const Case& c : cases) {
    std::vector<int> d = sonyFrame(c.value, c.bits, c.leadOn).durations();
    for (size_t i = 2; c.mark != 0 && i + 1 < d.size(); i += 2)
      if (d[i] != kUnit || c.value == 0) d[i] = c.mark;
    auto r = vt::decodeAll(d, kFreq, static_cast<int>(d.size() / 2), 0);
    const vt::Decoding* x = nullptr;
    for (const auto& y : r)
      if (y.protocol.rfind("Sony", 0) == 0) x = &y;
    EXPECT_EQ(x ? x->obc : -1, c.obc)
        << c.bound << " " << c.leadOn << " " << c.mark;
  }
}
