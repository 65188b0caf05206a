// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kUnit = 310;  // us; a symbol slot is four units
constexpr int kGap = 40000;

// The 34 frame bits (most significant first) of a Sejin-1 key frame.
uint64_t keyFrame(int device, int sub, int obc, int e, bool end) {
  uint64_t b = 3;         // first symbol
  b = (b << 8) | device;  // bit 2 is 0 for Sejin-1 (device < 128)
  b = (b << 1) | (end ? 1 : 0);
  b = (b << 7) | sub;
  b = (b << 8) | obc;
  b = (b << 4) | e;
  int sum = 0;
  for (int k = 0; k < 7; ++k) sum += (b >> (28 - 4 * k - 4)) & 15;
  return (b << 4) | (sum & 15);
}

// Pulse-position symbols: a one-unit pulse ends at unit 4s + v + 1 for a
// symbol value v below 3; a 3 sends no pulse in its slot (the last symbol
// ends its slot with one).
vt::Train sejinFrame(uint64_t bits, int gap = kGap) {
  vt::Train t;
  t.mark(3 * kUnit);
  int at = 0;  // units since the lead-in off began
  for (int s = 0; s < 17; ++s) {
    int v = (bits >> (32 - 2 * s)) & 3;
    int end = v < 3 ? 4 * s + v + 1 : s == 16 || s == 0 ? 4 * s + 4 : -1;
    if (end < 0) continue;
    t.space((end - 1 - at) * kUnit).mark(kUnit);
    at = end;
  }
  return t.space(gap);
}

}  // namespace

TEST(Sejin, KeyFrameWithAndWithoutEndFlag) {
  uint64_t b = keyFrame(0x21, 0x15, 0x42, 5, true);
  auto d = vt::decodeOnce(sejinFrame(b), 38000);
  const vt::Decoding* s = vt::find(d, "Sejin-1-38");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->device, 0x21);
  EXPECT_EQ(s->subDevice, 0x15);
  EXPECT_EQ(s->obc, 0x42);
  EXPECT_EQ(s->hex[0], 0x42);
  EXPECT_EQ(s->misc, "no repeat: E=5");

  b = keyFrame(0x21, 0x15, 0x42, 5, false);
  d = vt::decodeOnce(sejinFrame(b), 45000);
  s = vt::find(d, "Sejin-1-56");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->misc, "no repeat: E=5, no end frame");
}

TEST(Sejin, IdenticalFramesAreReportedOnceWithTheirCount) {
  uint64_t b = keyFrame(0x21, 0x15, 0x42, 5, false);
  vt::Train t = sejinFrame(b);
  t.append(sejinFrame(b)).append(sejinFrame(b));
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Sejin-1-38");
  EXPECT_EQ(d[0].misc, "+ 2 copies: E=5, no end frame");
  EXPECT_EQ(vt::find(d, "Sejin-1-38"), &d[0]);
}

// End frames are not held: each is reported, and the second one is a copy
// of the first, counted as such.
TEST(Sejin, RepeatedEndFramesAreCopies) {
  uint64_t b = keyFrame(0x21, 0x15, 0x42, 5, true);
  vt::Train t = sejinFrame(b);
  t.append(sejinFrame(b));
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Sejin-1-38"});
  EXPECT_EQ(d[0].misc, "+ 1 copy: E=5");
}

// Held frames, then the end frame that closes them, then a copy of that.
TEST(Sejin, CopyOfAHeldDecodingKeepsTheHeldFrames) {
  uint64_t held = keyFrame(0x21, 0x15, 0x42, 5, false);
  uint64_t end = keyFrame(0x21, 0x15, 0x42, 5, true);
  vt::Train t = sejinFrame(held);
  t.append(sejinFrame(end)).append(sejinFrame(end));
  auto d = vt::decodeOnce(t, 38000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Sejin-1-38"});
  EXPECT_EQ(d[0].misc, "+ 2 copies: E=5");
}

TEST(Sejin, KeyFrameNeedsLongGapsAround) {
  uint64_t b = keyFrame(0x21, 0x15, 0x42, 5, true);
  vt::Train t;
  t.pair(3 * kUnit, 20000);  // a burst 20 ms before the frame
  t.append(sejinFrame(b));
  EXPECT_EQ(vt::find(vt::decodeOnce(t, 38000), "Sejin-1-38"), nullptr);
}

// The frame after a Sejin frame is read up to the next long duration. A
// long run of large negative durations there only lowers the unit count; it
// is not a repeat, and the first frame is reported as it stands.
TEST(Sejin, NegativeDurationsAfterTheFrame) {
  uint64_t b = keyFrame(0x21, 0x15, 0x42, 5, true);
  std::vector<int> d = sejinFrame(b).durations();
  for (int k = 0; k < 200; ++k) {
    d.push_back(-2000000000);
    d.push_back(-2000000000);
  }
  d.push_back(500);
  d.push_back(kGap);
  int bursts = static_cast<int>(d.size() / 2);
  auto all = vt::decodeAll(d, 38000, bursts, 0);
  const vt::Decoding* s = vt::find(all, "Sejin-1-38");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->device, 0x21);
  EXPECT_EQ(s->subDevice, 0x15);
  EXPECT_EQ(s->obc, 0x42);
  EXPECT_EQ(s->misc, "no repeat: E=5");
}

VT_SAMPLE(kTestSejin, "Sejin-1-38", 38000,
          [] { return sejinFrame(keyFrame(0x21, 0x15, 0x42, 5, true)); });
