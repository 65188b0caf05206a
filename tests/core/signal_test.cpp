// SPDX-License-Identifier: GPL-2.0-or-later
// Signal construction: the duration array layout, the option inputs and the
// carrier frequency measurement.
#include <gtest/gtest.h>

#include <vector>

#include "primitives/signal_over.h"

using namespace vespin;

namespace {

std::vector<int> counting(int n) {
  std::vector<int> d;
  for (int k = 1; k <= n; ++k) d.push_back(100 * k);
  return d;
}

std::vector<float> stored(Signal& s) {
  return std::vector<float>(s.pDuration, s.pStoredEnd);
}

TEST(SignalLayout, OncePartOnly) {
  SignalOver s(counting(6), 3, 0);
  EXPECT_EQ(stored(*s),
            (std::vector<float>{100, 200, 300, 400, 500, 999999, 0, 0, 0, 0}));
  EXPECT_EQ(s->nSingle, 3);
  EXPECT_EQ(s->nRepeat, 0);
  EXPECT_EQ(s->hasRepeatPart, 0);
  EXPECT_EQ(s->pRepeat2, s->pDuration + 6);
  EXPECT_EQ(s->pEnd, s->pRepeat2);
}

TEST(SignalLayout, RepeatPartOnlyIsStoredTwice) {
  SignalOver s(counting(4), 0, 2);
  EXPECT_EQ(stored(*s), (std::vector<float>{100, 200, 300, 400, 100, 200, 300,
                                            400, 0, 0, 0, 0}));
  EXPECT_EQ(s->hasRepeatPart, 1);
  EXPECT_EQ(s->pRepeat2, s->pDuration + 4);
  EXPECT_EQ(s->pEnd, s->pDuration + 8);
}

TEST(SignalLayout, ExtraPartMergesIntoTheOncePart) {
  SignalOver s(counting(12), 2, 1, -3);
  EXPECT_EQ(stored(*s),
            (std::vector<float>{100, 200, 300, 400, 500, 600, 500, 600, 700,
                                800, 900, 1000, 1100, 999999, 0, 0, 0, 0}));
  EXPECT_EQ(s->nSingleOrig, 4);
  EXPECT_EQ(s->nSingle, 7);
  EXPECT_EQ(s->nRepeat, 0);
  EXPECT_EQ(s->nExtra, 0);
  EXPECT_EQ(s->hasRepeatPart, 1);
}

// Signals whose stored floats just fill the Signal's own room, and just
// exceed it (then they are stored on the heap), are laid out alike.
TEST(SignalLayout, AtTheEdgeOfTheLocalRoom) {
  const int fits = (Signal::kLocalFloats - 4) / 2;  // bursts, once part only
  for (int bursts : {fits, fits + 1}) {
    SignalOver s(counting(2 * bursts), bursts, 0);
    const std::vector<float> d = stored(*s);
    ASSERT_EQ(d.size(), static_cast<size_t>(2 * bursts + 4)) << bursts;
    for (int k = 0; k + 1 < 2 * bursts; ++k)
      EXPECT_EQ(d[k], 100.0f * (k + 1)) << bursts << " " << k;
    EXPECT_EQ(d[2 * bursts - 1], 999999.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d[2 * bursts + k], 0.0f) << bursts;
  }
}

TEST(SignalLayout, DeviceOptionWithoutRepeatPart) {
  SignalOver s(counting(4), 2, 0, -3);
  EXPECT_EQ(s->hasRepeatPart, 1);
  EXPECT_EQ(s->nSingle, 2);
  EXPECT_EQ(s->nSingleOrig, 0);
  EXPECT_EQ(stored(*s).size(), 8u);
  EXPECT_EQ(s->pDuration[3], 999999);
}

TEST(SignalLayout, ContextLevelFromTheSubDevice) {
  const struct {
    int input, level;
  } cases[] = {{-1, 2}, {0, 2}, {5, 2}, {-2, 2}, {-3, 3}, {-9, 9}};
  for (const auto& c : cases) {
    SignalOver s(counting(4), 2, 0, -1, c.input);
    EXPECT_EQ(s->contextLevel, c.level) << c.input;
  }
}

TEST(SignalLayout, InitialState) {
  SignalOver s(counting(4), 2, 0);
  EXPECT_EQ(s->nFrames, 0);
  EXPECT_EQ(s->nDittos, 0);
  EXPECT_EQ(s->altForm, 0);
  EXPECT_EQ(s->xmpDecoded, 0);
  EXPECT_EQ(s->out.frameKind, kKindUnset);
  EXPECT_EQ(s->out.nextKind, kKindUnset);
  EXPECT_EQ(s->pSuffix[0], 0);
  EXPECT_EQ(s->pFreqData, nullptr);
  EXPECT_EQ(s->pLead1, nullptr);
  EXPECT_EQ(s->pFuncs, Signal::Funcs);
}

TEST(SignalFreq, MeasuredFromCycleCounts) {
  SignalOver s({1000, 500, 1000, 500, 2000, 500}, 3, 0);
  EXPECT_EQ(s->getFreq(0, 3), 0);                   // no carrier data
  unsigned cycles[3] = {38, 38, 0xFFFF0000u | 76};  // high bits ignored
  s->pFreqData = cycles;
  EXPECT_EQ(s->getFreq(0, 3), 38000);
  EXPECT_EQ(s->getFreq(0, 2), 38000);
  unsigned one[3] = {1, 1, 1};  // one cycle per burst: unmodulated
  s->pFreqData = one;
  EXPECT_EQ(s->getFreq(0, 3), 0);
  unsigned negative[3] = {0xFFFF, 0xFFFF, 0};  // -1 cycle each
  s->pFreqData = negative;
  EXPECT_EQ(s->getFreq(0, 2), -1000);
  EXPECT_EQ(s->getFreq(1, 1), 0);  // no time
}

TEST(SignalFreq, RepeatCopyUsesTheCallersData) {
  // One once burst and two repeat bursts: the stored copy of the repeat
  // part (bursts 3 and 4) reads the caller's words 1 and 2.
  SignalOver s({1000, 500, 1000, 500, 1000, 500}, 1, 2);
  unsigned cycles[3] = {10, 20, 40};
  s->pFreqData = cycles;
  EXPECT_EQ(s->getFreq(3, 5), 30000);
  EXPECT_EQ(s->getFreq(0, 99), 26000);  // clamped to the stored bursts
}

}  // namespace
