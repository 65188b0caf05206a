// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/needs_index.h"

#include <algorithm>

namespace vespin {

// Turns the needs of the tests into sorted thresholds, ranges and bit masks, then answers from
// them which tests a frame cannot satisfy. The constructor does the gathering once, on the first
// get(); fillLengths() has to come before the allowedFrom_ masks, which are built from its table.
// A frame start goes through lackingAtStart(), whose mask is handed to lacking() for the ends
// tried from that start, while lackingOf() checks a few tests directly. add() keeps each
// threshold's mask cumulative, so that a single look-up yields every test a value falls short of.
NeedsIndex::NeedsIndex() {
  fillLengths();
  for (int k = 0; k < Signal::kTests; ++k) {
    const Signal::FrameNeeds& n = *Signal::Needs[k];
    const unsigned bit = 1u << k;
    if (n.minGap > 0) add(gaps_, n.minGap, bit);
    if (n.minFramed > 0) add(framed_, n.minFramed, bit);
    if (n.minLeft > 0) add(left_, n.minLeft, bit);
    if (n.minTotal > 0) add(totals_, n.minTotal, bit);
    // Negating makes this upper bound a lower one that below() can handle: with a maximum of 100,
    // a total of 120 is looked up as -120, which falls short of -100.
    if (n.maxTotal > 0) add(negTotals_, -n.maxTotal, bit);
    if (n.minGapInOnce > 0) add(onceGaps_, n.minGapInOnce, bit);
    if (n.maxFirstOn > 0) firstOn_.add(bit, n.minFirstOn, n.maxFirstOn);
    if (n.framedPerOff > 0) perOffTests_ |= bit;
    if (n.maxFirstBurst > 0)
      firstBurst_.add(bit, n.minFirstBurst, n.maxFirstBurst);
    const bool perFirst = n.minPerFirst > 0 || n.maxPerFirst > 0;
    if (perFirst) perFirstTests_ |= bit;
    // The first burst is above 0 where these are checked, so an infinite
    // factor bounds nothing (where 0 would bound the second burst by 0).
    if (n.minSecondPerFirst > 0 || n.maxSecondPerFirst > 0)
      secondPerFirst_.add(
          bit, n.minSecondPerFirst > 0 ? n.minSecondPerFirst : -kNoGap,
          n.maxSecondPerFirst > 0 ? n.maxSecondPerFirst : kNoGap);
    if (n.gapOverBursts) overBursts_ |= bit;
    if (n.framedOverTotal) overTotal_ |= bit;
    // A test that allows level 1 at most gets its bit at levels 2 and 3; one that allows 3 or more
    // gets none.
    for (int level = 0; level < kTabledLevels; ++level)
      if (level > n.maxPreemptLevel) byLevel_[level] |= bit;

    // The framing gap is at most the trailing gap, so a framing threshold
    // is one of the trailing gap as well.
    const double fixed = std::max(n.minGap, static_cast<double>(n.minFramed));
    if (fixed > 0) add(endFixed_, fixed, bit);
    const double fixedInOnce = std::max(fixed, n.minGapInOnce);
    if (fixedInOnce > 0) add(endFixedInOnce_, fixedInOnce, bit);
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    // An absent minimum becomes minus infinity and an absent maximum total plus infinity, so
    // lackingOf() can compare without asking whether the need exists. An absent maxPerFirst stays
    // 0, which outsidePerFirst() takes as no bound.
    endNeeds_[k] = {n.minGap > 0 ? n.minGap : kNone,
                    n.minGapInOnce > 0 ? n.minGapInOnce : kNone,
                    n.minFramed > 0 ? n.minFramed : kNone,
                    n.minTotal > 0 ? n.minTotal : kNone,
                    n.maxTotal > 0 ? n.maxTotal : kNoGap,
                    n.framedPerOff,
                    n.minPerFirst,
                    n.maxPerFirst,
                    n.gapOverBursts,
                    n.framedOverTotal};
    if (n.framedPerOff > 0) {
      // The smallest factor stands for the whole group, so mayMeetAtEnd() drops these tests only
      // when the gap is too short for the least demanding one. endPerOff_ is still 0 at the first
      // such test, so it must be updated after this.
      endPerOffFactor_ = endPerOff_ == 0
                             ? n.framedPerOff
                             : std::min(endPerOffFactor_, n.framedPerOff);
      endPerOff_ |= bit;
    }
  }
  shortGapLacks_ = gaps_.tests | framed_.tests | overBursts_;
  for (int k = 0; k < Signal::kTests; ++k) {
    const Signal::FrameNeeds& n = *Signal::Needs[k];
    // Listed lengths end at 127, so only a range can reach beyond the table.
    if (!n.listed && n.maxBursts >= kTabledLengths) longAllowed_ |= 1u << k;
    own_[k] = n.ownCheck;
    if (n.ownCheck != nullptr) ownTests_ |= 1u << k;
    if (n.ownCheck != nullptr && n.ownLasting) lastingTests_ |= 1u << k;
  }
  // Runs from the longest length down, so each entry gathers the tests allowed at its own length
  // and at every greater one.
  unsigned from = longAllowed_;
  for (int L = kTabledLengths - 1; L >= 0; --L)
    allowedFrom_[L] = from |= ~byLength_[L];
  shortGap_ = std::min(gaps_.count > 0 ? gaps_.value[0] : kNoGap,
                       framed_.count > 0 ? framed_.value[0] : kNoGap);
}

const NeedsIndex& NeedsIndex::get() {
  static const NeedsIndex index;
  return index;
}

unsigned NeedsIndex::lackingAtStart(const Signal& s) const {
  unsigned m = below(left_, s.leftGap);
  const double on = s.pFrame[0];
  for (int i = 0; i < firstOn_.count; ++i) {
    const Range& r = firstOn_.at[i];
    if (on < r.lo || on > r.hi) m |= r.bit;
  }
  const double burst = setBurst::sumOf(s.pFrame);
  for (int i = 0; i < firstBurst_.count; ++i) {
    const Range& r = firstBurst_.at[i];
    if (burst < r.lo || burst > r.hi) m |= r.bit;
  }
  // The durations end in zeros, so a last stored burst has a second one.
  const double lead = static_cast<double>(s.pFrame[0]) + s.pFrame[1];
  if (secondPerFirst_.count == 0 || !(lead > 0)) return m;
  // The two sums of the first burst may differ by rounding. The smaller serves the lower bound and
  // the larger the upper, so a test is ruled out only if it fails by either sum.
  const double low = std::min(burst, lead), high = std::max(burst, lead);
  const double second = setBurst::sumOf(s.pFrame + 2);
  for (int i = 0; i < secondPerFirst_.count; ++i) {
    const Range& r = secondPerFirst_.at[i];
    if (second < r.lo * low || second > r.hi * high) m |= r.bit;
  }
  return m;
}

// Only the bits of remaining are a full answer: checks are skipped when no remaining test needs
// them, and bits of other tests may be set as well.
unsigned NeedsIndex::lacking(const FrameEnd& s, unsigned atStart,
                             unsigned remaining) const {
  const int L = s.length;
  unsigned m = L >= 0 && L < kTabledLengths ? byLength_[L] : lengthMask(L);
  const int level = std::min(std::max(s.level, 0), kTabledLevels - 1);
  m |= atStart | byLevel_[level];
  // Each kind of need is looked at only while a test it concerns is
  // still to run.
  unsigned open = remaining & ~m;
  const float g = s.gap;
  if (g < shortGap_ && g < s.longestBurst) {
    // A frame ending inside a signal: its trailing gap (and so its
    // framing gap) is short of every gap threshold and of the longest
    // burst.
    m |= shortGapLacks_;
    open &= ~shortGapLacks_;
  } else {
    if (gaps_.tests & open) m |= below(gaps_, g);
    if (framed_.tests & ~m & remaining) m |= below(framed_, s.framedGap);
    if (overBursts_ & ~m && g < s.longestBurst) m |= overBursts_;
    open = remaining & ~m;
  }
  if (open == 0) return m;
  if (overTotal_ & open && s.framedGap < s.total) m |= overTotal_;
  if (totals_.tests & ~m & remaining) m |= below(totals_, s.total);
  if (negTotals_.tests & ~m & remaining)
    m |= below(negTotals_, -double(s.total));
  if (onceGaps_.tests & ~m & remaining && s.inOnce) m |= below(onceGaps_, g);
  for (unsigned t = perOffTests_ & ~m & remaining; t != 0; t &= t - 1) {
    const int k = __builtin_ctz(t);
    // Rounded to float before comparing, as in lackingOf() and mayMeetAtEnd(), so that they agree
    // on a gap that just reaches the product.
    const float x =
        static_cast<float>(Signal::Needs[k]->framedPerOff * s.longestOff);
    if (s.framedGap < x) m |= 1u << k;
  }
  for (unsigned t = perFirstTests_ & ~m & remaining; t != 0; t &= t - 1) {
    const int k = __builtin_ctz(t);
    const EndNeeds& n = endNeeds_[k];
    if (outsidePerFirst(n.minPerFirst, n.maxPerFirst, s)) m |= 1u << k;
  }
  return m;
}

// The checks of lacking(), test by test.
unsigned NeedsIndex::lackingOf(unsigned tests, const FrameEnd& f) const {
  const double g = f.gap, framed = f.framedGap, total = f.total;
  unsigned m = 0;
  for (unsigned t = tests; t != 0; t &= t - 1) {
    const int k = __builtin_ctz(t);
    const EndNeeds& n = endNeeds_[k];
    if (g < n.minGap || framed < n.minFramed || total < n.minTotal ||
        total > n.maxTotal || (f.inOnce && g < n.minGapInOnce) ||
        (n.overBursts && f.gap < f.longestBurst) ||
        (n.overTotal && f.framedGap < f.total) ||
        (n.perOff > 0 &&
         f.framedGap < static_cast<float>(n.perOff * f.longestOff)) ||
        outsidePerFirst(n.minPerFirst, n.maxPerFirst, f))
      m |= 1u << k;
  }
  return m;
}

void NeedsIndex::fillLengths() {
  // Every test lacks its length needs at first; then each test's bit is
  // taken out of the lengths it allows: the listed ones, or its range.
  const unsigned all = (1u << Signal::kTests) - 1;
  // Bits past the last test stay 0 here, so they come out set in the complements that allowedAt()
  // returns.
  std::fill(byLength_, byLength_ + kTabledLengths, all);
  for (int k = 0; k < Signal::kTests; ++k) {
    const Signal::FrameNeeds& n = *Signal::Needs[k];
    const unsigned keep = ~(1u << k);
    const int lo = std::max(n.minBursts, 0);
    // The clamped bounds keep the writes inside the table. A range of 300 to 400 gives an empty
    // loop, and the test stays lacking at every tabled length.
    const int hi = std::min(n.maxBursts, kTabledLengths - 1);
    if (!n.listed) {
      for (int L = lo; L <= hi; ++L) byLength_[L] &= keep;
      continue;
    }
    for (int word = 0; word < 2; ++word)
      for (unsigned long long w = n.lengths[word]; w != 0; w &= w - 1) {
        const int L = 64 * word + __builtin_ctzll(w);
        if (L >= lo && L <= hi) byLength_[L] &= keep;
      }
  }
}

unsigned NeedsIndex::lengthMask(int L) {
  unsigned m = 0;
  for (int k = 0; k < Signal::kTests; ++k)
    if (!Signal::Needs[k]->allowsLength(L)) m |= 1u << k;
  return m;
}

// Each test adds at most one threshold of a kind, so the kTests slots suffice. Adding 20 for bit
// 1, 10 for bit 2 and 20 for bit 4 gives values 10, 20 with masks 7, 5; a value of 15 then lacks
// 5.
void NeedsIndex::add(Thresholds& t, double x, unsigned bit) {
  t.tests |= bit;
  int i = 0;
  while (i < t.count && t.value[i] < x) ++i;
  if (i == t.count || t.value[i] != x) {
    for (int j = t.count; j > i; --j) {
      t.value[j] = t.value[j - 1];
      t.atLeast[j] = t.atLeast[j - 1];
    }
    t.value[i] = x;
    // A new threshold starts with the tests of the next higher one, since a value short of it is
    // short of those too; the highest starts empty.
    t.atLeast[i] = i + 1 < ++t.count ? t.atLeast[i + 1] : 0;
  }
  // Falling short of a lower threshold means falling short of x, so the bit goes into those masks
  // as well.
  for (int j = 0; j <= i; ++j) t.atLeast[j] |= bit;
}

}  // namespace vespin
