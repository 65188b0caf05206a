// SPDX-License-Identifier: GPL-2.0-or-later
// The tests' needs (Signal::FrameNeeds) gathered for the frame scan.
//
// For each frame length and each kind of need the index holds the tests
// (one bit each, bit k for Funcs[k]) that a frame lacks when it falls short
// of a threshold. lacking() is the exact answer for a frame whose duration
// sets are current; mayMeetAtEnd() is a cheap first answer from the
// durations alone. Both let the scan pass over frame ends without bringing
// the sets up to date there.
#ifndef VESPIN_NEEDS_INDEX_H
#define VESPIN_NEEDS_INDEX_H

#include <limits>

#include "core/signal.h"

namespace vespin {

// What the needs are checked against at a frame end: the frame's length,
// the live preemption level and the values of its trailing gap, total and
// longest burst and off that the duration sets hold.
struct FrameEnd {
  int length;          // nFrameL
  int level;           // nPreemptLevel
  float gap;           // *pFrameEnd
  float framedGap;     // framedGap
  float total;         // total
  float longestBurst;  // sBurst.max1
  float longestOff;    // sOff.max1
  bool inOnce;         // the trailing gap lies in the once part
  float firstBurst;    // the frame's first burst, as sBurst sums it

  // The frame under test of s.
  static FrameEnd of(const Signal& s) {
    return {s.nFrameL,
            s.nPreemptLevel,
            *s.pFrameEnd,
            s.framedGap,
            s.total,
            s.sBurst.max1,
            s.sOff.max1,
            s.pFrameEnd < s.pDuration + 2 * s.nSingle,
            setBurst::sumOf(s.pFrame)};
  }
};

class NeedsIndex {
 public:
  static constexpr int kTabledLengths = 256;  // lengths of allowedAtTabled
  NeedsIndex();

  // The index of the needs of Funcs.
  static const NeedsIndex& get();

  // The tests a frame starting with this gap in front lacks the needs of,
  // whatever its length.
  unsigned lackingAtStart(const Signal& s) const;

  // The tests among `remaining` that the frame under test lacks the needs
  // of, given the live preemption level and what lackingAtStart gave for
  // its start. Once every remaining test is found lacking the rest of the
  // needs is not looked at.
  unsigned lacking(const FrameEnd& f, unsigned atStart,
                   unsigned remaining) const;

  // The same for a few tests, looked at one by one (bit k for Funcs[k]):
  // the tests among `tests` that the frame lacks the needs of, other than
  // those of its length, the preemption level and its start.
  unsigned lackingOf(unsigned tests, const FrameEnd& f) const;

  // The tests with needs of their own (FrameNeeds::lasting and checked),
  // and those among them whose needs are lasting.
  unsigned ownTests() const { return ownTests_; }
  unsigned lastingTests() const { return lastingTests_; }
  // The tests among `tests` (ones with needs of their own) whose own needs
  // the frame of s ending with burst `last` and with this longest burst
  // lacks.
  unsigned lackingOwn(unsigned tests, const Signal& s, const float* last,
                      float longestBurst) const {
    unsigned m = 0;
    for (unsigned t = tests; t != 0; t &= t - 1) {
      const int k = __builtin_ctz(t);
      if (own_[k](s, last, longestBurst)) m |= 1u << k;
    }
    return m;
  }
  // The tests whose length needs some frame of L bursts or more meets.
  unsigned allowedFrom(int L) const {
    return L >= 0 && L < kTabledLengths ? allowedFrom_[L] : longAllowed_;
  }

  // The tests with a need of the longest burst against the first.
  unsigned perFirstTests() const { return perFirstTests_; }
  // The tests that need a trailing gap as long as the longest burst.
  unsigned gapOverBursts() const { return overBursts_; }

  // The tests whose length needs a frame of L bursts meets.
  unsigned allowedAt(int L) const {
    return L >= 0 && L < kTabledLengths ? ~byLength_[L] : ~lengthMask(L);
  }
  // The same for a length the table holds (0 <= L < kTabledLengths).
  unsigned allowedAtTabled(int L) const { return ~byLength_[L]; }
  // The tests that a preemption of this level does not rule out.
  unsigned allowedAtLevel(int level) const {
    return ~byLevel_[level < 0 ? 0 : level < kTabledLevels ? level : 3];
  }

  // The tests whose needs of the trailing gap a frame ending at burst j
  // (of two bursts at least) may meet, whatever burst it starts at: a test
  // outside the result lacks them on every such frame. gap is the burst's
  // off, prevOn and prevOff the burst before it, inOnce whether the burst
  // lies in the once part.
  // Each removal stands for a check of lacking() that the frame fails
  // whatever its start: the longest burst is at least the burst before the
  // last one, and the longest off at least that burst's off (and at least
  // 0).
  unsigned mayMeetAtEnd(float gap, float prevOn, float prevOff,
                        bool inOnce) const {
    unsigned m = ~below(inOnce ? endFixedInOnce_ : endFixed_, gap);
    if (gap < static_cast<float>(static_cast<double>(prevOn) + prevOff))
      m &= ~overBursts_;
    if (endPerOff_ != 0 && prevOff > 0 &&
        gap < static_cast<float>(endPerOffFactor_ * prevOff))
      m &= ~endPerOff_;
    return m;
  }

 private:
  static constexpr int kTabledLevels = 4;  // levels above 3 act like 3

  // Thresholds of one kind of need, ascending, with the tests that need at
  // least each (the tests of all higher thresholds included).
  struct Thresholds {
    unsigned tests = 0;  // every test with a threshold of this kind
    int count = 0;
    double value[Signal::kTests];
    unsigned atLeast[Signal::kTests + 1] = {};  // [count]: none
  };

  static unsigned lengthMask(int L);
  // Fills byLength_, as lengthMask would give it, by each test's lengths.
  void fillLengths();
  // Whether the frame's longest burst is below lo or above hi times its
  // first burst (hi 0: no upper bound; an infinite one would turn into a
  // lower bound on a negative first burst).
  static bool outsidePerFirst(double lo, double hi, const FrameEnd& f) {
    const double first = f.firstBurst;
    return f.longestBurst < lo * first ||
           (hi > 0 && f.longestBurst > hi * first);
  }
  static void add(Thresholds& t, double x, unsigned bit);
  // The tests whose threshold the value falls short of.
  static unsigned below(const Thresholds& t, double x) {
    if (t.count == 0 || x < t.value[0]) return t.atLeast[0];
    int reached = 1;  // the thresholds reached are the first ones
    while (reached < t.count && t.value[reached] <= x) ++reached;
    return t.atLeast[reached];
  }

  unsigned byLength_[kTabledLengths];
  // For allowedFrom: the tests allowed at a length from L on, and those
  // allowed at some length beyond the table.
  unsigned allowedFrom_[kTabledLengths];
  unsigned longAllowed_ = 0;
  unsigned ownTests_ = 0, lastingTests_ = 0;
  Signal::FrameNeeds::OwnCheck own_[Signal::kTests] = {};
  Thresholds gaps_, framed_, left_, totals_, negTotals_, onceGaps_;
  unsigned perOffTests_ = 0, perFirstTests_ = 0;
  // For lackingAtStart: the bounds of the first on, the first burst and
  // the second burst per first, one entry per test that has them.
  struct Range {
    unsigned bit;
    double lo, hi;
  };
  struct Ranges {
    int count = 0;
    Range at[Signal::kTests];
    void add(unsigned bit, double lo, double hi) {
      at[count++] = {bit, lo, hi};
    }
  };
  Ranges firstOn_, firstBurst_, secondPerFirst_;
  // Below the smallest gap and framing thresholds (and the longest burst)
  // the frame lacks the needs of every test with gap needs.
  static constexpr double kNoGap = std::numeric_limits<double>::infinity();
  double shortGap_ = kNoGap;
  unsigned shortGapLacks_ = 0;
  unsigned overBursts_ = 0, overTotal_ = 0;
  unsigned byLevel_[kTabledLevels] = {};

  // For mayMeetAtEnd: each test's largest fixed threshold of the trailing
  // gap (gap, framing and, in the once part, the once-part gap), and the
  // tests whose framing gap must reach a multiple of the longest off, with
  // the smallest such multiple.
  Thresholds endFixed_, endFixedInOnce_;
  unsigned endPerOff_ = 0;
  double endPerOffFactor_ = 0;

  // For lackingOf: each test's needs of the frame end, with thresholds that
  // every frame meets where the test has none.
  struct EndNeeds {
    double minGap, minGapInOnce, minFramed, minTotal, maxTotal, perOff;
    double minPerFirst, maxPerFirst;
    bool overBursts, overTotal;
  };
  EndNeeds endNeeds_[Signal::kTests];
};

}  // namespace vespin

#endif  // VESPIN_NEEDS_INDEX_H
