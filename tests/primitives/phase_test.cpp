// SPDX-License-Identifier: GPL-2.0-or-later
// Bi-phase steppers and framing predicates.
#include <gtest/gtest.h>

#include "primitives/signal_over.h"

using namespace vespin;

namespace {

// phaseBit windows around a half-bit of 444 us: {minHalf, split, minLong,
// maxLong, minNext, maxNext, maxDropout}.
constexpr PhaseWindows kPhase = {200, 700, 700, 1200, 200, 700, 111};

TEST(PhaseBit, FullBufferRejectsBeforeReading) {
  SignalOver s({444, 444, 444, 30000}, 2, 0);
  s.frame(0, 2);
  s->nBit = 128;
  EXPECT_EQ(s->phaseBit(kPhase), 0);
  EXPECT_EQ(s->pBit, s->pFrame);
}

TEST(PhaseBit, StepsSingleAndDoubleDurations) {
  // Cursor on a single half-bit, a double one, then a single one that the
  // trailing gap follows.
  SignalOver s({2666, 444, 444, 888, 444, 30000}, 3, 0);
  s.frame(0, 3);
  s->pBit = s->pFrame + 1;
  s->nPhase = 1;
  EXPECT_EQ(s->phaseBit(kPhase), 1);  // 444 + 444: the same bit again
  EXPECT_EQ(s->nBit, 1);
  EXPECT_EQ(s->pBit, s->pFrame + 3);
  EXPECT_EQ(s->phaseBit(kPhase), 1);  // 888: the bit changes
  EXPECT_EQ(s->nPhase, 0);
  EXPECT_EQ(s->pBit, s->pFrame + 4);
  EXPECT_EQ(s->phaseBit(kPhase), 1);  // 444 and the trailing gap: frame ends
  EXPECT_EQ(s->nBit, 2);
  EXPECT_EQ(s->pBit, s->pFrameEnd);
  EXPECT_EQ(s->getLsb(0, 2), 1u);  // 1, 0
}

TEST(PhaseBit, RejectsOutsideTheWindows) {
  SignalOver s({150, 444, 1300, 444, 600, 444, 444, 800, 444, 30000}, 5, 0);
  s.frame(0, 5);
  PhaseWindows w = kPhase;
  w.split = 500;                 // rejection band 500 .. 700
  EXPECT_EQ(s->phaseBit(w), 0);  // 150 below minHalf
  s->pBit = s->pFrame + 2;
  EXPECT_EQ(s->phaseBit(w), 0);  // 1300 above maxLong
  s->pBit = s->pFrame + 4;
  EXPECT_EQ(s->phaseBit(w), 0);  // 600 in the band above split
  s->pBit = s->pFrame + 6;
  EXPECT_EQ(s->phaseBit(w), 0);  // second half-bit 800 above maxNext
  EXPECT_EQ(s->nBit, 0);
}

TEST(PhaseBit, BridgesShortDropouts) {
  SignalOver s({400, 100, 400, 444, 400, 150, 400, 30000}, 4, 0);
  s.frame(0, 4);
  EXPECT_EQ(s->phaseBit(kPhase), 1);  // 400 + 100 + 400 read as one double
  EXPECT_EQ(s->nPhase, 1);
  EXPECT_EQ(s->nBit, 1);
  EXPECT_EQ(s->pBit, s->pFrame + 3);
  PhaseWindows w = kPhase;
  w.minNext = 160;
  s->pBit = s->pFrame + 4;
  EXPECT_EQ(s->phaseBit(w), 0);  // 150 is neither a half-bit nor a dropout
}

// A dropout is bridged up to maxDropout (111 us) and no further: just
// outside, the short duration is neither a half-bit nor a dropout.
TEST(PhaseBit, DropoutBridgeEndsAtMaxDropout) {
  struct Case {
    int dropout, result;
  };
  for (Case c : {Case{111, 1}, Case{112, 0}}) {
    SignalOver s({400, c.dropout, 400, 444, 400, 30000}, 3, 0);
    s.frame(0, 3);
    PhaseWindows w = kPhase;
    w.minNext = 160;
    EXPECT_EQ(s->phaseBit(w), c.result) << c.dropout;
    EXPECT_EQ(s->nBit, c.result) << c.dropout;
  }
}

// Every phaseBit window, just inside and just outside, from the first
// duration of a frame. kBand opens a rejection band between split (500)
// and minLong (700).
TEST(PhaseBit, WindowEdges) {
  constexpr PhaseWindows kBand = {200, 500, 700, 1200, 200, 700, 111};
  struct Case {
    const char* edge;
    const PhaseWindows& w;
    int first, second, third;  // the durations at the cursor
    int result, nBit;
  };
  const Case cases[] = {
      {"minHalf", kPhase, 200, 444, 444, 1, 1},
      {"minHalf", kPhase, 199, 444, 444, 0, 0},
      {"maxLong", kPhase, 1200, 444, 444, 1, 1},
      {"maxLong", kPhase, 1201, 444, 444, 0, 0},
      {"split", kBand, 500, 444, 444, 1, 1},
      {"split", kBand, 501, 444, 444, 0, 0},
      {"minLong", kBand, 700, 444, 444, 1, 1},
      {"minLong", kBand, 699, 444, 444, 0, 0},
      {"minNext", kPhase, 444, 200, 444, 1, 1},
      {"minNext", kPhase, 444, 199, 444, 0, 0},  // no dropout either
      {"maxNext", kPhase, 444, 700, 444, 1, 1},
      {"maxNext", kPhase, 444, 701, 444, 0, 0},
      // A bridged dropout: the three durations together make a double.
      {"bridge minLong", kPhase, 300, 100, 300, 1, 1},
      {"bridge minLong", kPhase, 300, 100, 299, 0, 0},
      {"bridge maxLong", kPhase, 500, 100, 600, 1, 1},
      {"bridge maxLong", kPhase, 500, 100, 601, 0, 0},
  };
  for (const Case& c : cases) {
    SignalOver s({c.first, c.second, c.third, 444, 444, 30000}, 3, 0);
    s.frame(0, 3);
    EXPECT_EQ(s->phaseBit(c.w), c.result)
        << c.edge << " " << c.first << " " << c.second << " " << c.third;
    EXPECT_EQ(s->nBit, c.nBit) << c.edge << " " << c.first;
  }
}

TEST(PhaseBit, BridgeMayNotReachTheTrailingGap) {
  SignalOver s({444, 400, 100, 30000}, 2, 0);
  s.frame(0, 2);
  s->pBit = s->pFrame + 1;  // 400, dropout 100, then the trailing gap
  EXPECT_EQ(s->phaseBit(kPhase), 0);
  EXPECT_EQ(s->nBit, 0);
}

// phaseBit2 windows around T = 889 us.
constexpr Phase2Windows kPhase2 = {400,  889,  1300,   // single, plain
                                   1778, 2200,         // double, plain
                                   400,  889,  1300,   // single, carried
                                   1300, 1778, 2200};  // double, carried

// The stepper state before a frame.
void phase2State(Signal& s) {
  s.minDev = 99999;
  s.maxDev = -99999;
  s.carry = 0;
}

TEST(PhaseBit2, PlainDoubleCarriesItsExcess) {
  SignalOver s({889, 1800, 889, 30000}, 2, 0);
  s.frame(0, 2);
  phase2State(*s);
  s->pBit = s->pFrame + 1;
  s->nPhase = 1;
  EXPECT_EQ(s->phaseBit2(kPhase2), 1);
  EXPECT_EQ(s->nPhase, -1);
  EXPECT_FLOAT_EQ(s->carry, 22);
  EXPECT_EQ(s->nBit, 1);
  EXPECT_EQ(s->getLsb(0, 1), 0u);
}

TEST(PhaseBit2, CorrectedDurationTooLongIsASeparator) {
  SignalOver s({889, 2300, 889, 30000}, 2, 0);
  s.frame(0, 2);
  phase2State(*s);
  s->pBit = s->pFrame + 1;
  s->nPhase = 0;
  EXPECT_EQ(s->phaseBit2(kPhase2), -1);
  EXPECT_EQ(s->pBit, s->pFrame + 1);
}

TEST(PhaseBit2, SingleThenOverlongIsASeparatorOrTheEnd) {
  SignalOver s({889, 889, 1500, 889, 889, 30000}, 3, 0);
  s.frame(0, 3);
  phase2State(*s);
  s->pBit = s->pFrame + 1;
  s->nPhase = 1;
  EXPECT_EQ(s->phaseBit2(kPhase2), -1);  // 889 then 1500: sum above maxSum1T
  EXPECT_EQ(s->pBit, s->pFrame + 2);
  s->pBit = s->pFrame + 4;
  EXPECT_EQ(s->phaseBit2(kPhase2), 1);  // 889 then the trailing gap
  EXPECT_EQ(s->pBit, s->pFrameEnd);
  EXPECT_EQ(s->nBit, 0);
}

TEST(PhaseBit2, SingleStepRecordsItsDeviation) {
  SignalOver s({889, 900, 950, 889, 30000, 0}, 3, 0);
  s.frame(0, 2);
  phase2State(*s);
  s->pBit = s->pFrame + 1;
  s->nPhase = 1;
  EXPECT_EQ(s->phaseBit2(kPhase2), 1);  // 900 + (950 - 889) = 961
  EXPECT_FLOAT_EQ(s->maxDev, 72);
  EXPECT_FLOAT_EQ(s->minDev, 72);
  EXPECT_EQ(s->getLsb(0, 1), 1u);
  EXPECT_EQ(s->pBit, s->pFrame + 3);
}

struct Scaling {
  int phase;
  float duration;
  float deviation;  // recorded
  int phaseAfter;
};

TEST(PhaseBit2, DeviationScaling) {
  const Scaling cases[] = {
      {0, 2078, 200, 1},   // double from phase 0: 2/3 of 300
      {-1, 2078, 150, 1},  // double from phase -1: 1/2 of 300
      {-1, 1039, 100, 0},  // single from phase -1: 2/3 of 150
      {0, 1039, 150, 0},   // single from phase 0: all of it
  };
  for (const Scaling& c : cases) {
    SignalOver s({889, static_cast<int>(c.duration), 889, 30000}, 2, 0);
    s.frame(0, 2);
    phase2State(*s);
    s->pBit = s->pFrame + 1;
    s->nPhase = c.phase;
    EXPECT_EQ(s->phaseBit2(kPhase2), 1) << c.phase << " " << c.duration;
    EXPECT_NEAR(s->maxDev, c.deviation, 1e-3) << c.phase << " " << c.duration;
    EXPECT_EQ(s->minDev, s->maxDev);
    EXPECT_EQ(s->nPhase, c.phaseAfter);
  }
}

TEST(PhaseBit2, SingleStepNeedsAPlainHalfBitAfter) {
  SignalOver s({889, 889, 300, 889, 30000, 0}, 3, 0);
  s.frame(0, 2);
  phase2State(*s);
  s->pBit = s->pFrame + 1;
  s->nPhase = 0;
  s->carry = 11;  // 889 + 11 = 900: single; then 300 is too short
  EXPECT_EQ(s->phaseBit2(kPhase2), 0);
  s->carry = 0;
  s->cleanup();
  EXPECT_EQ(s->phaseBit2(kPhase2), 1);  // 889, then 889: carry 0, bit 0
  EXPECT_FLOAT_EQ(s->carry, 0);
  EXPECT_EQ(s->nBit, 1);
  EXPECT_EQ(s->pBit, s->pFrame + 2);
}

// Every phaseBit2 window, just inside and just outside: read plainly
// (phase 1) and with the carry (phase 0, carry 0). The result, and the
// phase after it, which tells a single half-bit from a double.
TEST(PhaseBit2, WindowEdges) {
  struct Case {
    const char* edge;
    int phase, first, second;  // the durations at the cursor
    int result, phaseAfter;
  };
  const Case cases[] = {
      {"plain min1T", 1, 400, 889, 1, 1},
      {"plain min1T", 1, 399, 889, 0, 1},
      {"plain max1T", 1, 1300, 889, 1, 1},   // a single
      {"plain max1T", 1, 1301, 889, 1, -1},  // a double
      {"plain max2T", 1, 2200, 889, 1, -1},
      {"plain max2T", 1, 2201, 889, 0, 1},
      {"plain minSum1T", 1, 889, 400, 1, 1},
      {"plain minSum1T", 1, 889, 399, 0, 1},
      {"plain maxSum1T", 1, 889, 1300, 1, 1},
      {"plain maxSum1T", 1, 889, 1301, -1, 1},
      {"carried minSum1T", 0, 400, 889, 1, 0},
      {"carried minSum1T", 0, 399, 889, 0, 0},
      {"carried minSum2T", 0, 1300, 889, 1, 1},  // a double
      {"carried minSum2T", 0, 1299, 889, 1, 0},  // a single
      {"carried maxSum2T", 0, 2200, 889, 1, 1},
      {"carried maxSum2T", 0, 2201, 889, -1, 0},
      {"carried min1T", 0, 889, 400, 1, 0},
      {"carried min1T", 0, 889, 399, 0, 0},
      {"carried max1T", 0, 889, 1300, 1, 0},
      {"carried max1T", 0, 889, 1301, 0, 0},
  };
  for (const Case& c : cases) {
    SignalOver s({889, c.first, c.second, 889, 889, 30000}, 3, 0);
    s.frame(0, 3);
    phase2State(*s);
    s->pBit = s->pFrame + 1;
    s->nPhase = c.phase;
    EXPECT_EQ(s->phaseBit2(kPhase2), c.result)
        << c.edge << " " << c.first << " " << c.second;
    EXPECT_EQ(s->nPhase, c.phaseAfter) << c.edge << " " << c.first;
  }
}

TEST(PhaseBit2, FullBufferRejects) {
  SignalOver s({889, 889, 889, 30000}, 2, 0);
  s.frame(0, 2);
  phase2State(*s);
  s->nBit = 128;
  s->nPhase = 1;
  EXPECT_EQ(s->phaseBit2(kPhase2), 0);
}

TEST(Steppers, NeverReadPastTheStore) {
  // The cursor walks off the frame into the padding and beyond.
  SignalOver s({444, 444, 444, 30000}, 2, 0);
  s.frame(0, 2);
  PhaseWindows w = kPhase;
  w.minHalf = 0;  // zeros of the padding are acceptable first halves
  w.minNext = 0;
  w.maxNext = 2e6f;
  s->pFrameEnd = s->pStoredEnd;  // a test that lost its frame
  s->pBit = s->pFrame;
  int steps = 0;
  while (steps < 20 && s->phaseBit(w) == 1) ++steps;
  EXPECT_EQ(steps, 4);  // the last step reads the final padding zero
  EXPECT_EQ(s->pBit, s->pStoredEnd);
  phase2State(*s);
  Phase2Windows wide = kPhase2;
  wide.min1T = wide.minSum1T = -1;
  s->pBit = s->pStoredEnd - 1;
  s->nPhase = 1;
  EXPECT_EQ(s->phaseBit2(wide), 0);
}

TEST(Framing, FramedAndFramedLeft) {
  SignalOver s({9000, 4500, 560, 40000}, 2, 0);
  s.frame(0, 2);
  s->framedGap = 40000;
  s->leftGap = 1e9f;
  EXPECT_EQ(s->framed(40000), 1);
  EXPECT_EQ(s->framed(40001), 0);
  EXPECT_EQ(s->framedLeft(1e9f), 1);
  EXPECT_EQ(s->framedLeft(2e9f), 0);
}

TEST(Framing, Unmodulated) {
  SignalOver s({9000, 4500, 560, 40000}, 2, 0);
  s->nFrameFreq = 38000;
  EXPECT_EQ(s->unmodulated(5), 1);
  EXPECT_EQ(s->unmodulated(20), 0);
  s->nFrameFreq = 0;
  EXPECT_EQ(s->unmodulated(1e9f), 1);
}

TEST(Framing, LeadIn) {
  // Lead-in candidates 9000 + 4500 (burst 0) and 8000 + 4000 (burst 1).
  SignalOver s({9000, 4500, 8000, 4000, 560, 40000}, 3, 0);
  s.frame(2, 1);
  s->lead1Gap = s->lead2Gap = 40000;
  s->pLead1 = nullptr;
  s->pLead2 = s->pDuration + 2;
  EXPECT_EQ(s->lead_in(10000, 14000, 9000, 3000, 0), 0);  // needs pLead1
  s->pLead1 = s->pDuration;
  EXPECT_EQ(s->lead_in(13000, 14000, 9000, 3000, 0), 1);
  EXPECT_EQ(s->lead_in(13500, 13500, 9000, 4500, 26500), 1);  // all equal
  EXPECT_EQ(s->lead_in(13500, 13500, 9000, 4500, 26501), 0);
  EXPECT_EQ(s->lead_in(13000, 14000, 8999, 3000, 0), 0);  // on too long
  // The first candidate's on is too long; the second fits.
  EXPECT_EQ(s->lead_in(11000, 14000, 8500, 3000, 0), 1);
  EXPECT_EQ(s->lead_in(11000, 14000, 7999, 3000, 0), 0);
  s->lead2Gap = 11000;
  EXPECT_EQ(s->lead_in(11000, 12000, 8500, 3000, 0), 0);  // gap too short
}

}  // namespace
