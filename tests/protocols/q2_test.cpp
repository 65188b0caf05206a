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

constexpr int kMark = 468;   // mark half-bit, us
constexpr int kSpace = 624;  // space half-bit, us
constexpr int kGap = 40000;  // off after a frame
constexpr int kFreq = 38000;

struct Timing {
  int mark = kMark, space = kSpace;
  int leadOn = 1820, leadOff = 590;
};

// Bits as decoded: a 1 is sent as space then mark, a 0 as mark then space.
// The lead-in's space runs into the first half of the start bit.
vt::Train frame(const std::vector<int>& bits, Timing t = Timing()) {
  vt::Train r;
  r.mark(t.leadOn).space(t.leadOff);
  for (int b : bits) {
    if (b)
      r.space(t.space).mark(t.mark);
    else
      r.mark(t.mark).space(t.space);
  }
  return r.space(kGap);
}

// Start bit 1, each group value sent inverted (least significant bit
// first), closing 0.
std::vector<int> groupBits(const std::vector<int>& values) {
  std::vector<int> bits{1};
  for (int v : values)
    for (int i = 0; i < 4; ++i) bits.push_back(((15 - v) >> i) & 1);
  bits.push_back(0);
  return bits;
}

std::vector<vt::Decoding> decode(const vt::Train& t) {
  return vt::decodeOnce(t, kFreq, kGap);
}

vt::Decoding decodeWithContext(vt::Train t, unsigned w0, unsigned w1) {
  std::vector<int> d = t.durations(kGap);
  unsigned context[16] = {w0, w1};
  char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
  vt::Decoding r;
  Vespin(context, d.data(), kFreq, static_cast<int>(d.size() / 2), 0, protocol,
         &r.device, &r.subDevice, &r.obc, r.hex, misc, error);
  r.protocol = protocol;
  r.misc = misc;
  return r;
}

bool anySolidtek(const std::vector<vt::Decoding>& d) {
  for (const auto& x : d)
    if (x.protocol.rfind("Solidtek", 0) == 0 || x.protocol.rfind("S:", 0) == 0)
      return true;
  return false;
}

}  // namespace

TEST(Solidtek, Solidtek20WithValidChecksum) {
  // Groups 1, 2, 3, 4 and their folded sum A.
  auto d = decode(frame(groupBits({1, 2, 3, 4, 0xA})));
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Solidtek20"});
  EXPECT_EQ(d[0].device, 1);
  EXPECT_EQ(d[0].subDevice, 2 + (3 & 3) * 16);  // inverted bits 5-10
  EXPECT_EQ(d[0].obc, (3 >> 2) + 4 * 4);        // inverted bits 11-16
  EXPECT_EQ(d[0].subDevice, 50);
  EXPECT_EQ(d[0].obc, 16);
  EXPECT_EQ(d[0].hex[0], -1);
  EXPECT_EQ(d[0].misc, "no repeat: 1 2 3 4 A ");
}

TEST(Solidtek, WrongChecksumReportsTheBytes) {
  auto d = decode(frame(groupBits({1, 2, 3, 4, 5})));
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"S:22.42.61.54"});
  EXPECT_EQ(d[0].device, -1);
  EXPECT_EQ(d[0].obc, -1);
  EXPECT_EQ(d[0].misc, "no repeat: 1 2 3 4 5-A");
}

TEST(Solidtek, FoldedChecksumCarriesIntoTheLowNibble) {
  // 3 + D = 0x10 folds to 1, + A = B.
  auto d = decode(frame(groupBits({3, 0xD, 0xA, 0xB})));
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Solidtek16"});
  EXPECT_EQ(d[0].device, 3);
  EXPECT_EQ(d[0].obc, 0xD + 2 * 16);  // inverted bits 5-11
  EXPECT_EQ(d[0].subDevice, 1);       // inverted bit 12
  EXPECT_EQ(d[0].misc, "no repeat: 3 D A B ");
  EXPECT_EQ((d[0].context[1] >> 8) & 0xFF, 0u);  // no preemption asked for
}

TEST(Solidtek, KeyReleaseRequestsPreemptionOverItsFrame) {
  vt::Train t = frame(groupBits({0, 0, 0, 0}));
  auto d = decode(t);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Solidtek16"});
  EXPECT_EQ(d[0].device, 0);
  EXPECT_EQ(d[0].subDevice, 0);
  EXPECT_EQ(d[0].obc, 0);
  EXPECT_EQ(d[0].misc, "no repeat: 0 0 0 0 ");
  // Level 3 over the frame's 18 bursts.
  EXPECT_EQ((d[0].context[1] >> 8) & 0xFF, 3u);
  EXPECT_EQ(d[0].context[0] >> 20, static_cast<unsigned>(t.bursts()));
  EXPECT_EQ(t.bursts(), 18);
}

TEST(Solidtek, OtherValidLengthCarriesNameAndDigitsOnly) {
  auto d = decode(frame(groupBits({5, 6, 0xB})));
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Solidtek12"});
  EXPECT_EQ(d[0].device, -1);
  EXPECT_EQ(d[0].subDevice, -1);
  EXPECT_EQ(d[0].obc, -1);
  EXPECT_EQ(d[0].misc, "no repeat: 5 6 B ");
}

TEST(Solidtek, MalformedFramesReportTheBitsUnchecked) {
  struct Case {
    std::vector<int> bits;
    const char* name;
  } cases[] = {
      // 20 bits: no group structure; three byte groups.
      {{1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0},
       "S:20.4D.1A.D0"},
      // A whole number of bytes needs no filling.
      {{1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0}, "S:16.4D.1B"},
  };
  for (const Case& c : cases) {
    auto d = decode(frame(c.bits));
    ASSERT_EQ(vt::names(d), std::vector<std::string>{c.name});
    EXPECT_EQ(d[0].misc, "no repeat");  // the checksum was not looked at
  }
  // A valid 22-bit layout that ends in 1 is not checked either.
  std::vector<int> bits = groupBits({1, 2, 3, 4, 0xA});
  bits.back() = 1;
  auto d = decode(frame(bits));
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"S:22.42.61.28"});
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(Solidtek, FullBitBufferReportsAllSixteenBytes) {
  // 128 alternating bits end exactly at the buffer's capacity; there is no
  // partial byte to fill.
  std::vector<int> bits;
  for (int i = 0; i < 128; ++i) bits.push_back(i % 2 == 0);
  auto d = decode(frame(bits));
  std::string name = "S:128";
  for (int i = 0; i < 16; ++i) name += ".55";
  ASSERT_EQ(vt::names(d), std::vector<std::string>{name});
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(Solidtek, OverlongDurationInsideTheFrameRejects) {
  std::vector<int> clean = frame(groupBits({1, 2, 3, 4, 0xA})).durations();
  // The first double space after a single mark (so that the longer space
  // still passes the burst screen).
  size_t at = 3;
  while (at < clean.size() &&
         !(clean[at] == 2 * kSpace && clean[at - 1] == kMark))
    at += 2;
  ASSERT_LT(at, clean.size());
  for (int space : {1600, 1750}) {
    std::vector<int> d = clean;
    d[at] = space;
    auto r = vt::decodeAll(d, kFreq, static_cast<int>(d.size() / 2), 0);
    EXPECT_EQ(vt::find(r, "Solidtek20") != nullptr, space == 1600) << space;
    if (space != 1600) {
      EXPECT_FALSE(anySolidtek(r));
    }
  }
}

TEST(Solidtek, FrameScreen) {
  // Lead-in on and off windows (the off includes the start bit's first
  // 624 us), the lead-in burst at least as long as the second longest
  // burst (2184 us here), and the trailing gap.
  struct Case {
    int leadOn, leadOff;
    bool decodes;
  } cases[] = {{1820, 590, true},  {1000, 590, true},  {2000, 590, true},
               {990, 590, false},  {2010, 590, false}, {1820, 700, false},
               {1000, 400, false}, {1820, 300, false}};
  for (const Case& c : cases) {
    Timing t;
    t.leadOn = c.leadOn;
    t.leadOff = c.leadOff;
    auto d = decode(frame(groupBits({1, 2, 3, 4, 0xA}), t));
    EXPECT_EQ(vt::find(d, "Solidtek20") != nullptr, c.decodes)
        << c.leadOn << " " << c.leadOff;
  }
  vt::Train t = frame(groupBits({1, 2, 3, 4, 0xA}));
  std::vector<int> d = t.durations();
  for (int gap : {3000, 2900}) {
    std::vector<int> x = d;
    x.back() = gap;
    x.push_back(kMark);  // a stray pulse after the gap
    x.push_back(kGap);
    auto r = vt::decodeAll(x, kFreq, static_cast<int>(x.size() / 2), 0);
    EXPECT_EQ(vt::find(r, "Solidtek20") != nullptr, gap == 3000) << gap;
  }
}

TEST(Solidtek, StrongPreemptionStopsTheTest) {
  vt::Train t = frame(groupBits({1, 2, 3, 4, 0xA}));
  vt::Decoding r = decodeWithContext(t, 30u << 20, 3u << 8);
  EXPECT_NE(r.protocol.rfind("Solidtek", 0), 0u) << r;
  EXPECT_NE(r.protocol.rfind("S:", 0), 0u) << r;
  EXPECT_EQ(decodeWithContext(t, 30u << 20, 2u << 8).protocol, "Solidtek20");
}

TEST(Solidtek, CompanionWithTheSameFirstByteIsMerged) {
  // A valid frame followed by a reading of the same key whose checksum
  // failed (its first byte, 42, matches the device and sub-device).
  vt::Train t = frame(groupBits({1, 2, 3, 4, 0xA}));
  t.append(frame(groupBits({1, 2, 3, 4, 5})));
  auto d = decode(t);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Solidtek20"});
  EXPECT_EQ(d[0].device, 1);
  EXPECT_EQ(d[0].misc, "no repeat: 1 2 3 4 A ");
  // Another device gives another first byte: two decodings.
  t = frame(groupBits({1, 2, 3, 4, 0xA}));
  t.append(frame(groupBits({7, 2, 3, 4, 5})));
  d = decode(t);
  ASSERT_EQ(vt::names(d),
            (std::vector<std::string>{"Solidtek20", "S:22.72.61.54"}));
  EXPECT_EQ(d[1].misc, "no repeat: 7 2 3 4 5-0");
}

TEST(Solidtek, NestedReadingInsideTheFrameIsMerged) {
  // With marks of 505 and spaces of 625 us the double mark after the bits
  // 1 0 1 starts a frame of its own that reads as S:17 up to the same
  // trailing gap; it is merged into the Solidtek20 decoding.
  Timing t;
  t.mark = 505;
  t.space = 625;
  std::vector<int> bits = groupBits({10, 15, 15, 15, 9});
  ASSERT_EQ(bits, (std::vector<int>{1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0}));
  vt::Train f = frame(bits, t);
  auto d = decode(f);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Solidtek20"});
  EXPECT_EQ(d[0].device, 10);
  EXPECT_EQ(d[0].subDevice, 63);
  EXPECT_EQ(d[0].obc, 63);
  EXPECT_EQ(d[0].misc, "no repeat: A F F F 9 ");

  // Resuming right after the Solidtek test at burst 0 with the context the
  // look-ahead saw shows the nested reading on its own (bursts 3 to 19).
  std::vector<int> x = f.durations(kGap);
  unsigned context[16] = {0,
                          static_cast<unsigned>((x.size() / 2 - 2) << 16) | 8u};
  char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
  int device = -1, sub = -1, obc = -1, hex[4];
  Vespin(context, x.data(), kFreq, static_cast<int>(x.size() / 2), 0, protocol,
         &device, &sub, &obc, hex, misc, error);
  EXPECT_STREQ(protocol, "S:17.FF.F9.80");
  EXPECT_EQ(context[0] & 0xFFFFF, 3u);
}

VT_SAMPLE(kTestQ2, "Solidtek20", kFreq, [] {
  return frame(groupBits({1, 2, 3, 4, 0xA}));
});

// The stepper's windows, one duration of a Solidtek20 frame changed to just
// inside and just outside each. Single marks and spaces are read with the
// carry of the half-bit before them, which is 0 at each of these places.
TEST(Solidtek, StepperWindowEdges) {
  struct Case {
    int index, us;
    bool decodes;
  };
  const Case cases[] = {
      {16, 200, true},  {16, 199, false},   // a single mark from 200 us
      {4, 525, true},   {4, 526, false},    // to 525 us
      {2, 1050, true},  {2, 1051, false},   // a double mark to 1050 us
      {5, 500, true},   {5, 499, false},    // a single space from 500 us
      {5, 850, true},   {5, 851, false},    // to 850 us
      {17, 950, true},  {17, 949, false},   // a double space from 950 us
      {17, 1700, true}, {17, 1701, false},  // to 1700 us
      {1, 1300, true},  {1, 1301, false},   // the lead-in off to 1300 us
  };
  const std::vector<int> clean =
      frame(groupBits({1, 2, 3, 4, 0xA})).durations();
  ASSERT_EQ(clean[4], kMark);
  ASSERT_EQ(clean[17], 2 * kSpace);
  for (const Case& c : cases) {
    std::vector<int> d = clean;
    d[c.index] = c.us;
    auto r = vt::decodeAll(d, kFreq, static_cast<int>(d.size() / 2), 0);
    EXPECT_EQ(vt::find(r, "Solidtek20") != nullptr, c.decodes)
        << c.index << " " << c.us;
  }
}
