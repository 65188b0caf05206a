// SPDX-License-Identifier: GPL-2.0-or-later
// The pulse-distance (gap) test: frame checks, split, lead-in candidates,
// lead-in kinds and the generic "Gap-" result. End-to-end cases go through
// Vespin; the frame-level cases present one frame to tryGap the way the
// frame scan does and look at what the test derived.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/signal.h"
#include "primitives/signal_over.h"
#include "protocols/gap/gap_util.h"
#include "support/signal_builder.h"
#include "vespin.h"

using namespace vespin;

namespace {

// NEC-style timing, microseconds.
constexpr int kLeadOn = 9000, kLeadOff = 4500;
constexpr int kUnit = 560, kOne = 1690;
constexpr int kFrameGap = 40000;
constexpr int kFreq = 38000;

// 19 bits that fail the Metz19 complement checks.
constexpr uint64_t kBits19 = 0x12345;

vt::Train leadFrame(uint64_t bits, int count, int gap = kFrameGap) {
  vt::Train t;
  t.pair(kLeadOn, kLeadOff)
      .pulseDistance(bits, count, vt::kLsbFirst, kUnit, kUnit, kOne)
      .mark(kUnit)
      .space(gap);
  return t;
}

bool anyGeneric(const std::vector<vt::Decoding>& d) {
  for (const auto& x : d)
    if (x.protocol.rfind("Gap-", 0) == 0) return true;
  return false;
}

// Presents bursts start .. start + length - 1 as the frame under test with
// the duration sets the frame scan keeps for it.
void present(SignalOver& so, int start, int length) {
  so.frame(start, length);
  Signal& s = *so;
  s.sOn.clear();
  s.sOff.clear();
  s.sBurst.clear();
  float* p = s.pFrame;
  for (int k = 1; k < length; ++k, p += 2) {
    s.sOn.insert(p);
    s.sOff.insert(p + 1);
    s.sBurst.insert1(p);
  }
  s.sBurst.findMid();
  s.sOn.insert(p);
  s.maxDur = std::max(s.sOff.max1, s.sOn.max1);
  s.leftGap = start == 0 ? 1e9f : s.pFrame[-1];
  s.framedGap = std::min(s.leftGap, *s.pFrameEnd);
  s.nFrameFreq = s.nFreq;
}

// Durations of pulse-distance bits (on, off pairs) appended to d.
void bits(std::vector<int>& d, uint64_t value, int count, int on = kUnit,
          int off0 = kUnit, int off1 = kOne) {
  for (int i = 0; i < count; ++i) {
    d.push_back(on);
    d.push_back((value >> i) & 1 ? off1 : off0);
  }
}

}  // namespace

TEST(Gap, GenericResultFor19Bits) {
  // Two frames; the second lead-in follows the first frame's 40 ms gap.
  vt::Train t = leadFrame(kBits19, 19);
  t.repeat(2);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_EQ(d.size(), 1u) << (d.empty() ? std::string("none") : d[0].protocol);
  // split = 0.5 x (1120 + 2250); bytes 0x45, 0x23, 0x01 (3 bits).
  EXPECT_EQ(d[0].protocol, "Gap-560-1685-19?") << d[0];
  EXPECT_EQ(d[0].device, 0x45);
  EXPECT_EQ(d[0].subDevice, 3);  // bits 8-10
  EXPECT_EQ(d[0].obc, 0x24);     // bits 11-18
  EXPECT_EQ(d[0].hex[0], -1);
  EXPECT_EQ(d[0].misc, "+ 1 copy: 45.23.1");
}

TEST(Gap, GenericResultHonoursPreemption) {
  vt::Train t = leadFrame(kBits19, 19);
  t.repeat(2);
  std::vector<int> durations = t.durations();
  const int bursts = int(durations.size() / 2);
  // Resume at burst 0 under a level-1 preemption that spans the signal.
  unsigned context[16] = {100u << 20, 1u << 8};
  char protocol[256] = {}, misc[256] = {}, error[256] = {};
  int device = -1, sub = -1, obc = -1, hex[4];
  for (int n = 0; n < 10; ++n) {
    Vespin(context, durations.data(), kFreq, bursts, 0, protocol, &device, &sub,
           &obc, hex, misc, error);
    if (!protocol[0]) break;
    EXPECT_NE(std::string(protocol).rfind("Gap-", 0), 0u) << protocol;
  }
}

TEST(Gap, NoGenericResultWithALongOffInside) {
  // An off of 16 ms among the bits: no generic result for the frame.
  vt::Train t;
  t.pair(kLeadOn, kLeadOff)
      .pulseDistance(kBits19 & 0x3FF, 10, vt::kLsbFirst, kUnit, kUnit, kOne)
      .pair(kUnit, 16000)
      .pulseDistance(kBits19 >> 11, 8, vt::kLsbFirst, kUnit, kUnit, kOne)
      .mark(kUnit)
      .space(kFrameGap);
  for (const auto& x : vt::decodeOnce(t, kFreq))
    EXPECT_EQ(x.protocol.find("-19?"), std::string::npos) << x;
}

TEST(Gap, GenericFieldsByBitCount) {
  // Frames without lead-in at the start of the signal.
  struct Case {
    uint64_t value;
    int count;
    const char* name;
    int device, sub, obc;
    const char* misc;
  } cases[] = {
      // Up to 16 bits: device is everything before the last 8 bits.
      {0x2A5B, 14, "Gap-560-1685-14?", 0x1B, -1, 0xA9, "no repeat: 5B.2A"},
      // 17 to 23 bits: sub-device is bits 8 .. nBit-9.
      {0x2A5B7, 18, "Gap-560-1685-18?", 0xB7, 1, 0xA9, "no repeat: B7.A5.2"},
      // 24 bits and more: sub-device is byte 1.
      {0x2A5B7C1, 26, "Gap-560-1685-26?", 0xC1, 0xB7, 0xA9,
       "no repeat: C1.B7.A5.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vt::Train t;
    t.pulseDistance(c.value, c.count, vt::kLsbFirst, kUnit, kUnit, kOne)
        .mark(kUnit)
        .space(kFrameGap);
    auto d = vt::decodeOnce(t, kFreq);
    const vt::Decoding* g = vt::find(d, c.name);
    ASSERT_NE(g, nullptr) << (d.empty() ? std::string("none") : d[0].protocol);
    EXPECT_EQ(g->device, c.device);
    EXPECT_EQ(g->subDevice, c.sub);
    EXPECT_EQ(g->obc, c.obc);
    EXPECT_EQ(g->misc, c.misc);
  }
}

TEST(GapFrame, TooShortFramesNeverDecode) {
  std::vector<int> d = {kLeadOn, kLeadOff};
  bits(d, 0x2D, 7);
  d.insert(d.end(), {kUnit, kFrameGap});
  SignalOver so(d, int(d.size() / 2), 0);
  // 5 bursts: rejected before any bit is decoded.
  present(so, 1, 5);
  so->nBit = -1;
  so->tryGap();
  EXPECT_EQ(so->nBit, -1);
  EXPECT_STREQ(so.protocol, "");
  // 8 bursts: 7 bits are decoded but never reported.
  present(so, 1, 8);
  so->tryGap();
  EXPECT_EQ(so->nBit, 7);
  EXPECT_STREQ(so.protocol, "");
}

TEST(GapFrame, TrailingGapMustExceedTheShortestFrameGap) {
  // Bursts of 1120 and 2250 us: T = 2 x 2250 - 1120 = 3380.
  for (int gap : {3380, 3381}) {
    SCOPED_TRACE(gap);
    std::vector<int> d;
    bits(d, 0x2A5B7, 18);
    d.insert(d.end(), {kUnit, gap, kUnit, kFrameGap});
    SignalOver so(d, int(d.size() / 2), 0);
    present(so, 0, 19);
    so->nBit = -1;
    so->tryGap();
    EXPECT_EQ(so->nBit, gap > 3380 ? 18 : -1);
  }
}

TEST(GapFrame, ShortestFrameGapIsAFloat) {
  // Offs of 8 and 16 s put T beyond 2^24 us, where floats step by 2:
  // T = 2 x 16000560 - 8000561 = 24000559 rounds to 24000560, so a trailing
  // gap of 24000560 is not longer than T.
  for (int gap : {24000560, 24000562}) {
    SCOPED_TRACE(gap);
    std::vector<int> d;
    bits(d, 0x2A5B7, 18, kUnit, 8000001, 16000000);
    d.insert(d.end(), {kUnit, gap, kUnit, kFrameGap});
    SignalOver so(d, int(d.size() / 2), 0);
    present(so, 0, 19);
    so->nBit = -1;
    so->tryGap();
    EXPECT_EQ(so->nBit, gap > 24000560 ? 18 : -1);
  }
}

TEST(GapFrame, ClustersMustBeApartByTheWidestGapLessATwentiethOfItsTop) {
  // Bursts of 750 or 800, 1000 and 1300 us: the widest gap is 1000 .. 1300,
  // and the clusters are apart when their spread D stays within
  // 0.95 x 1300 - 1000 = 235 us (not 0.95 x 300 = 285).
  for (int off0 : {250, 300}) {
    SCOPED_TRACE(off0);
    std::vector<int> d;
    for (int k = 0; k < 18; ++k)
      d.insert(d.end(), {500, k % 3 == 0 ? off0 : k % 3 == 1 ? 500 : 800});
    d.insert(d.end(), {500, kFrameGap, 500, kFrameGap});
    SignalOver so(d, int(d.size() / 2), 0);
    present(so, 0, 19);
    so->nBit = -1;
    so->tryGap();
    // D = 250 us: not apart, and too spread for one cluster.
    EXPECT_EQ(so->nBit, off0 == 250 ? -1 : 18);
  }
}

TEST(GapFrame, OneClusterFrameOf17Bursts) {
  // Sixteen equal bursts behind a lead-in: split is 31/22 of the burst,
  // so every bit reads 0.
  std::vector<int> d = {kLeadOn, kLeadOff};
  bits(d, 0xFFFF, 16);
  d.insert(d.end(), {kUnit, kFrameGap});
  SignalOver so(d, int(d.size() / 2), 0);
  present(so, 1, 17);
  so->tryGap();
  EXPECT_EQ(so->split, float(31.0 / 22 * 2250));
  EXPECT_EQ(so->nBit, 16);
  EXPECT_EQ(so->getLsb(0, 16), 0u);
}

TEST(GapFrame, FourteenBurstsFramedByTwoLongBursts) {
  // Long first and last bit bursts around short ones: split moves to 0.4
  // of the longest burst.
  std::vector<int> d = {500, 3000};
  for (int k = 0; k < 11; ++k) d.insert(d.end(), {500, 500});
  d.insert(d.end(), {500, 3000, 500, kFrameGap});
  SignalOver so(d, int(d.size() / 2), 0);
  present(so, 0, 14);
  so->tryGap();
  EXPECT_EQ(so->split, float(0.4 * 3500));
  EXPECT_EQ(so->nBit, 13);
  EXPECT_EQ(so->getLsb(0, 13), 0x1001u);
}

TEST(GapFrame, LeadInCandidateFromTheRepeatPart) {
  // The repeat part holds the bits first and ends with the lead-in, which
  // precedes the bits whenever the part is sent again.
  std::vector<int> d;
  bits(d, kBits19, 19);
  d.insert(d.end(), {kUnit, kFrameGap, kLeadOn, kLeadOff});
  const int bursts = int(d.size() / 2);
  SignalOver repeat(d, 0, bursts);
  present(repeat, 0, 20);
  repeat->tryGap();
  EXPECT_EQ(repeat->pLead1, repeat->pDuration + 2 * (bursts - 1));
  EXPECT_EQ(repeat->pLead2, nullptr);
  EXPECT_EQ(repeat->lead1Gap, float(kFrameGap));
  EXPECT_STREQ(repeat.protocol, "Gap-560-1685-19?");
  // Sent once, nothing precedes the frame.
  SignalOver once(d, bursts, 0);
  present(once, 0, 20);
  once->tryGap();
  EXPECT_EQ(once->pLead1, nullptr);
  EXPECT_STREQ(once.protocol, "Gap-560-1685-19?");
}

TEST(GapFrame, LeadInKindOffBehindTheFrameMustBeStored) {
  // A 13-burst frame behind a lead-in that fits the Konka kind: the kind
  // needs F[33], which lies 8 durations behind the frame's trailing gap.
  std::vector<int> frame = {2000, 2000};  // lead-in
  bits(frame, 0x008, 12, 500, 500, 2000);
  frame.insert(frame.end(), {500, 20000});
  const float general = 0.5f * (1000 + 2500), konka = float(5.0 / 9 * 2500);
  struct Case {
    const char* what;
    std::vector<int> after;
    float split;
  } cases[] = {
      // F[33] is the long off of the fourth burst after the frame.
      {"stored", {500, 500, 500, 500, 500, 500, 500, 2000, 500, 30000}, konka},
      // F[33] is one of the zeros that pad the stored durations.
      {"padding", {500, 500, 500, 500}, general},
      // F[33] lies beyond the stored durations: not read, no match.
      {"beyond", {}, general},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> d = frame;
    d.insert(d.end(), c.after.begin(), c.after.end());
    SignalOver so(d, int(d.size() / 2), 0);
    present(so, 1, 13);
    so->tryGap();
    EXPECT_EQ(so->split, c.split);
    EXPECT_EQ(so->nBit, 12);
  }
}

TEST(Gap, HostileDurationsStayInBounds) {
  // Zeros, negatives, huge values and one-burst repeat parts: whatever is
  // reported, nothing may be read outside the stored durations (checked by
  // the sanitizer build).
  const std::vector<std::vector<int>> inputs = {
      std::vector<int>(80, 0),
      std::vector<int>(80, -560),
      std::vector<int>(80, 2000000000),
      {9000, 4500, 560, 0, 0, 1690, -5, 560, 560, 40000},
  };
  for (const auto& in : inputs) {
    for (int repeat : {0, 1, 2}) {
      const int bursts = int(in.size() / 2);
      auto d = vt::decodeAll(in, kFreq, bursts - repeat, repeat);
      EXPECT_LE(d.size(), 10u);
    }
  }
  // An NEC frame followed by a repeat part of one ditto lead-in burst:
  // the ditto would need its stop pulse, which is not there.
  vt::Train frame = leadFrame(0xF708FB04, 32);
  vt::Train lead;
  lead.pair(kLeadOn, 2250);
  auto d = vt::decodeParts(frame, lead, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "NEC") << d[0];
  EXPECT_FALSE(anyGeneric(d));
}

namespace {

// F[j] and P[j] read up to the last stored float (the last of the four
// zeros) and report anything beyond it, or before the first, as not there.
TEST(GapUtil, LookUpsStopAtTheStoredEdges) {
  SignalOver s({500, 600, 700, 800}, 2, 0);
  s.frame(1, 1);  // the frame is burst 1, its gap the last float given
  const int stored = int(s->view().storedCount());
  float v = -1;
  EXPECT_TRUE(gaputil::frameAt(*s, stored - 3, v));  // the last zero
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(gaputil::frameAt(*s, stored - 2, v));  // one past it
  EXPECT_TRUE(gaputil::frameAt(*s, -2, v));           // the first on
  EXPECT_EQ(v, 500);
  EXPECT_FALSE(gaputil::frameAt(*s, -3, v));  // before it
  EXPECT_TRUE(gaputil::afterGap(*s, stored - 4, v));
  EXPECT_FALSE(gaputil::afterGap(*s, stored - 3, v));
  EXPECT_TRUE(gaputil::afterGap(*s, -3, v));
  EXPECT_EQ(v, 500);
  EXPECT_FALSE(gaputil::afterGap(*s, -4, v));
}

}  // namespace
