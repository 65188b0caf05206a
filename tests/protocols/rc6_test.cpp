// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"
#include "vespin.h"

using namespace vespin;

namespace {

constexpr int kT = 444;      // RC6 half-bit, us
constexpr int kGap = 83000;  // off after a frame

// Leader (6T mark, 2T space), start bit 1, three mode bits, the trailer bit
// with 2T halves, then `count` data bits, most significant first. A 1 is
// sent as mark then space.
vt::Train rc6(int mode, int trailer, uint64_t data, int count,
              int leader = 6 * kT) {
  vt::Train t;
  t.mark(leader).space(2 * kT);
  t.biphase(1, 1, vt::kMsbFirst, kT, false);
  t.biphase(mode, 3, vt::kMsbFirst, kT, false);
  t.biphase(trailer, 1, vt::kMsbFirst, 2 * kT, false);
  t.biphase(data, count, vt::kMsbFirst, kT, false);
  return t;
}

std::vector<vt::Decoding> decode(const vt::Train& t) {
  return vt::decodeOnce(t, 36000, kGap);
}

vt::Decoding decodeWithContext(vt::Train t, unsigned w0, unsigned w1) {
  std::vector<int> d = t.durations(kGap);
  unsigned context[16] = {w0, w1};
  char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
  vt::Decoding r;
  Vespin(context, d.data(), 36000, static_cast<int>(d.size() / 2), 0, protocol,
         &r.device, &r.subDevice, &r.obc, r.hex, misc, error);
  r.protocol = protocol;
  r.misc = misc;
  return r;
}

}  // namespace

TEST(RC6, LayoutsAndTheirFields) {
  struct Case {
    int mode, trailer;
    uint64_t data;
    int count;
    const char* name;
    int device, sub, obc, hex0;
    const char* misc;
  } cases[] = {
      // Mode 0, 16 data bits: address and command.
      {0, 1, 0x1234, 16, "RC6", 0x12, -1, 0x34, 0x34, "no repeat: T=1"},
      // Mode 6, 32 bits led by 0x80, trailer 0: toggle at bit 32, then a
      // 7-bit device; the second byte is the sub-device.
      {6, 0, 0x800F840D, 32, "MCE", 4, 0x0F, 0x0D, 0x0D, "no repeat: T=1"},
      {6, 0, 0x800F040D, 32, "MCE", 4, 0x0F, 0x0D, 0x0D, "no repeat: T=0"},
      // The same layout with trailer 1, or another first byte, is generic.
      {6, 1, 0x800F840D, 32, "RC6-6-32", 0x80, 0x0F84, 0x0D, -1,
       "no repeat: T=1"},
      {6, 0, 0x810F840D, 32, "RC6-6-32", 0x81, 0x0F84, 0x0D, -1,
       "no repeat: T=0"},
      // Mode 6, 24 data bits.
      {6, 0, 0xABCDEF, 24, "Replay", 0xAB, 0xCD, 0xEF, 0xEF, "no repeat: T=0"},
      // Mode 0, 20 data bits: device byte, 4 sub-device bits, command.
      {0, 1, 0x12345, 20, "RC6-0-20", 0x12, 0x3, 0x45, -1, "no repeat: T=1"},
      // Mode 3, 8 data bits: the command alone.
      {3, 0, 0x5A, 8, "RC6-3-8", -1, -1, 0x5A, -1, "no repeat: T=0"},
      // Under 16 data bits the device is all bits before the command.
      {2, 1, 0xABC, 12, "RC6-2-12", 0xABC, -1, 0xBC, -1, "no repeat: T=1"},
      // A sub-device wider than 32 bits keeps its last 32 bits.
      {0, 0, 0x0123456789ABCDEF, 64, "RC6-0-64", 0x01, 0x6789ABCD, 0xEF, -1,
       "no repeat: T=0"},
  };
  for (const Case& c : cases) {
    auto d = decode(rc6(c.mode, c.trailer, c.data, c.count));
    ASSERT_EQ(vt::names(d), std::vector<std::string>{c.name}) << c.name;
    EXPECT_EQ(d[0].device, c.device) << c.name;
    EXPECT_EQ(d[0].subDevice, c.sub) << c.name;
    EXPECT_EQ(d[0].obc, c.obc) << c.name;
    EXPECT_EQ(d[0].hex[0], c.hex0) << c.name;
    EXPECT_EQ(d[0].hex[1], -1) << c.name;
    EXPECT_EQ(d[0].misc, c.misc) << c.name;
  }
}

TEST(RC6, RepeatedFrameCountsCopies) {
  vt::Train t = rc6(0, 0, 0x0410, 16);
  t.space(kGap);
  t.repeat(3);
  auto d = decode(t);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC6"});
  EXPECT_EQ(d[0].device, 4);
  EXPECT_EQ(d[0].obc, 0x10);
  EXPECT_EQ(d[0].misc, "+ 2 copies: T=0");
}

TEST(RC6, LeaderMustBeTheLongestDuration) {
  // A 3T trailer half-bit pair (mode bit 1, trailer 0, data 1) is 1332 us.
  EXPECT_NE(vt::find(decode(rc6(1, 0, 0x8000, 16, 1400)), "RC6-1-16"), nullptr);
  for (const auto& x : decode(rc6(1, 0, 0x8000, 16, 1300)))
    EXPECT_NE(x.protocol.rfind("RC6", 0), 0u) << x;
}

TEST(RC6, TrailingGapOfTwentyUnits) {
  for (int gap : {8880, 8000}) {
    vt::Train t = rc6(0, 1, 0x1234, 16);
    t.space(gap).mark(kT);
    auto d = decode(t);
    EXPECT_EQ(vt::find(d, "RC6") != nullptr, gap == 8880) << gap;
  }
}

TEST(RC6, FrameOfMoreThan128BitsRejects) {
  // 120 alternating data bits: 60 double half-bit bursts.
  vt::Train t = rc6(0, 0, 0, 0);
  for (int i = 0; i < 4; ++i)
    t.biphase(0x555555555555555ull, 30, vt::kMsbFirst, kT, false);
  for (const auto& x : decode(t))
    EXPECT_NE(x.protocol.rfind("RC6", 0), 0u) << x;
}

TEST(RC6, StrongPreemptionSilencesOnlyTheGenericName) {
  unsigned w0 = 60u << 20, w1 = 3u << 8;  // level 3 over 60 frame starts
  vt::Decoding r = decodeWithContext(rc6(3, 0, 0x5A, 8), w0, w1);
  EXPECT_NE(r.protocol.rfind("RC6", 0), 0u) << r;
  EXPECT_EQ(decodeWithContext(rc6(0, 1, 0x1234, 16), w0, w1).protocol, "RC6");
  EXPECT_EQ(decodeWithContext(rc6(6, 0, 0xABCDEF, 24), w0, w1).protocol,
            "Replay");
  EXPECT_EQ(decodeWithContext(rc6(6, 0, 0x800F840D, 32), w0, w1).protocol,
            "MCE");
  // Level 2 leaves it alone.
  EXPECT_EQ(decodeWithContext(rc6(3, 0, 0x5A, 8), w0, 2u << 8).protocol,
            "RC6-3-8");
}

TEST(RC6, ShortDropoutInsideADoubleHalfBitIsBridged) {
  std::vector<int> clean = rc6(0, 1, 0x1234, 16).durations(kGap);
  // The first double mark after the trailer (index 8 onwards).
  size_t at = 8;
  while (at < clean.size() && !(at % 2 == 0 && clean[at] == 2 * kT)) ++at;
  ASSERT_LT(at, clean.size());
  for (int dropout : {60, 111, 150}) {
    std::vector<int> d = clean;
    int rest = 2 * kT - dropout;
    d[at] = rest / 2;
    d.insert(d.begin() + at + 1, {dropout, rest - rest / 2});
    auto r = vt::decodeAll(d, 36000, static_cast<int>(d.size() / 2), 0);
    const vt::Decoding* x = vt::find(r, "RC6");
    ASSERT_EQ(x != nullptr, dropout <= 111) << dropout;
    if (x) {
      EXPECT_EQ(x->device, 0x12);
      EXPECT_EQ(x->obc, 0x34);
    }
  }
}

VT_SAMPLE(kTestRC6, "RC6", 36000, [] { return rc6(0, 1, 0x1234, 16); });

// The stepper's windows, one duration of an RC6 mode 0 frame changed to
// just inside and just outside each: the leader mark, the leader space
// (the start bit's first half), the start bit's second half, a double of
// the mode bits, a single of them, the trailer's double and the double
// after it.
TEST(RC6, WindowEdges) {
  struct Case {
    int index, us;
    bool decodes;
  };
  const Case cases[] = {
      {0, 5328, true}, {0, 5329, false},  // leader at most 12T
      {1, 444, true},  {1, 443, false},   // from 1T after the leader
      {1, 1109, true}, {1, 1110, false},  // a single there below 2.5T
      {2, 222, true},  {2, 221, false},   // a second half from 0.5T
      {2, 666, true},  {2, 667, false},   // to 1.5T
      {3, 666, true},  {3, 665, false},   // a double from 1.5T
      {3, 1110, true}, {3, 1111, false},  // to 2.5T
      {4, 222, true},  {4, 221, false},   // a single from 0.5T
      {4, 665, true},  {4, 666, false},   // below 1.5T
      {8, 888, true},  {8, 887, false},   // the trailer's double from 2T
      {8, 1554, true}, {8, 1555, false},  // to 3.5T
      {9, 1110, true}, {9, 1109, false},  // after the trailer from 2.5T
      {9, 1554, true}, {9, 1555, false},  // to 3.5T
  };
  const std::vector<int> clean = rc6(0, 1, 0x1234, 16).durations(kGap);
  ASSERT_EQ(clean[8], 3 * kT);  // the trailer's mark with a mode bit's half
  for (const Case& c : cases) {
    std::vector<int> d = clean;
    d[c.index] = c.us;
    auto r = vt::decodeAll(d, 36000, static_cast<int>(d.size() / 2), 0);
    const vt::Decoding* x = vt::find(r, "RC6");
    EXPECT_EQ(x != nullptr, c.decodes) << c.index << " " << c.us;
    if (x) {
      EXPECT_EQ(x->obc, 0x34) << c.index << " " << c.us;
    }
  }
}
