// SPDX-License-Identifier: GPL-2.0-or-later
// The frame scan: choose the bursts at which a frame may begin, grow each
// frame one burst at a time, keep the duration sets current, and run the
// protocol tests in table order until one of them writes a protocol name.
#include <algorithm>
#include <limits>

#include "core/context_words.h"
#include "core/registry.h"
#include "core/signal.h"

namespace vespin {

namespace {
constexpr unsigned kAllTests = (1u << Signal::kTests) - 1;  // one bit each
constexpr int kMaxFrameBursts = 100;   // longest frame the scan offers
constexpr float kFirstLeftGap = 1e9f;  // us: "gap" before the first burst
constexpr float kLongLeadOn = 14000;   // us: an on this long starts a frame
using namespace ctxword;

// The off duration in front of burst i.
float leftGapOf(const Signal& s, int i) {
  if (i == 0) return kFirstLeftGap;
  float gap = s.pDuration[2 * i - 1];
  // The repeat part, when sent again, follows its own last off.
  if (i == s.nSingle && s.nRepeat > 0)
    gap = std::max(gap, s.pDuration[2 * (s.nSingle + s.nRepeat) - 1]);
  return gap;
}

// Burst i can begin a frame: it starts a part, it is shorter than the
// previous burst's off plus half its on, or its on is a long lead-in.
bool canStartFrame(const Signal& s, int i) {
  const float* p = s.pDuration + 2 * i;
  if (i == 0 || i == s.nSingle || p[0] > kLongLeadOn) return true;
  return 0.5 * p[-2] + p[-1] > static_cast<double>(p[0]) + p[1];
}

// The tests' needs gathered for the frame scan: for each frame length and
// each kind of need, the tests (one bit each, bit k for Funcs[k]) that the
// frame lacks when it falls short of a threshold.
class NeedsIndex {
 public:
  NeedsIndex() {
    for (int L = 0; L < kTabledLengths; ++L) byLength_[L] = lengthMask(L);
    for (int k = 0; k < Signal::kTests; ++k) {
      const Signal::FrameNeeds& n = *Signal::Needs[k];
      const unsigned bit = 1u << k;
      if (n.minGap > 0) add(gaps_, n.minGap, bit);
      if (n.minFramed > 0) add(framed_, n.minFramed, bit);
      if (n.minLeft > 0) add(left_, n.minLeft, bit);
      if (n.minTotal > 0) add(totals_, n.minTotal, bit);
      if (n.maxTotal > 0) add(negTotals_, -n.maxTotal, bit);
      if (n.minGapInOnce > 0) add(onceGaps_, n.minGapInOnce, bit);
      if (n.maxFirstOn > 0) firstOnTests_ |= bit;
      if (n.framedPerOff > 0) perOffTests_ |= bit;
      if (n.gapOverBursts) overBursts_ |= bit;
      if (n.framedOverTotal) overTotal_ |= bit;
      for (int level = 0; level < kTabledLevels; ++level)
        if (level > n.maxPreemptLevel) byLevel_[level] |= bit;
    }
    shortGapLacks_ = gaps_.tests | framed_.tests | overBursts_;
    shortGap_ = std::min(gaps_.count > 0 ? gaps_.value[0] : kNoGap,
                         framed_.count > 0 ? framed_.value[0] : kNoGap);
  }

  // The tests a frame starting with this gap in front lacks the needs of,
  // whatever its length.
  unsigned lackingAtStart(const Signal& s) const {
    unsigned m = below(left_, s.leftGap);
    const double on = s.pFrame[0];
    for (unsigned t = firstOnTests_; t != 0; t &= t - 1) {
      const int k = __builtin_ctz(t);
      const Signal::FrameNeeds& n = *Signal::Needs[k];
      if (on < n.minFirstOn || on > n.maxFirstOn) m |= 1u << k;
    }
    return m;
  }

  // The tests among `remaining` that the frame under test lacks the needs
  // of, given the live preemption level and what lackingAtStart gave for
  // its start. Once every remaining test is found lacking the rest of the
  // needs is not looked at.
  unsigned lacking(const Signal& s, unsigned atStart,
                   unsigned remaining) const {
    const int L = s.nFrameL;
    unsigned m = L >= 0 && L < kTabledLengths ? byLength_[L] : lengthMask(L);
    const int level = std::min(std::max(s.nPreemptLevel, 0), kTabledLevels - 1);
    m |= atStart | byLevel_[level];
    // Each kind of need is looked at only while a test it concerns is
    // still to run.
    unsigned open = remaining & ~m;
    const float g = *s.pFrameEnd;
    if (g < shortGap_ && g < s.sBurst.max1) {
      // A frame ending inside a signal: its trailing gap (and so its
      // framing gap) is short of every gap threshold and of the longest
      // burst.
      m |= shortGapLacks_;
      open &= ~shortGapLacks_;
    } else {
      if (gaps_.tests & open) m |= below(gaps_, g);
      if (framed_.tests & ~m & remaining) m |= below(framed_, s.framedGap);
      if (overBursts_ & ~m && g < s.sBurst.max1) m |= overBursts_;
      open = remaining & ~m;
    }
    if (open == 0) return m;
    if (overTotal_ & open && s.framedGap < s.total) m |= overTotal_;
    if (totals_.tests & ~m & remaining) m |= below(totals_, s.total);
    if (negTotals_.tests & ~m & remaining)
      m |= below(negTotals_, -double(s.total));
    if (onceGaps_.tests & ~m & remaining &&
        s.pFrameEnd < s.pDuration + 2 * s.nSingle)
      m |= below(onceGaps_, g);
    for (unsigned t = perOffTests_ & ~m & remaining; t != 0; t &= t - 1) {
      const int k = __builtin_ctz(t);
      const float x =
          static_cast<float>(Signal::Needs[k]->framedPerOff * s.sOff.max1);
      if (s.framedGap < x) m |= 1u << k;
    }
    return m;
  }

 private:
  static constexpr int kTabledLengths = 256;
  static constexpr int kTabledLevels = 4;  // levels above 3 act like 3

  // Thresholds of one kind of need, ascending, with the tests that need at
  // least each (the tests of all higher thresholds included).
  struct Thresholds {
    unsigned tests = 0;  // every test with a threshold of this kind
    int count = 0;
    double value[Signal::kTests];
    unsigned atLeast[Signal::kTests + 1] = {};  // [count]: none
  };

  static unsigned lengthMask(int L) {
    unsigned m = 0;
    for (int k = 0; k < Signal::kTests; ++k)
      if (!Signal::Needs[k]->allowsLength(L)) m |= 1u << k;
    return m;
  }

  static void add(Thresholds& t, double x, unsigned bit) {
    t.tests |= bit;
    int i = 0;
    while (i < t.count && t.value[i] < x) ++i;
    if (i == t.count || t.value[i] != x) {
      for (int j = t.count; j > i; --j) {
        t.value[j] = t.value[j - 1];
        t.atLeast[j] = t.atLeast[j - 1];
      }
      t.value[i] = x;
      t.atLeast[i] = i + 1 < ++t.count ? t.atLeast[i + 1] : 0;
    }
    for (int j = 0; j <= i; ++j) t.atLeast[j] |= bit;
  }

  // The tests whose threshold the value falls short of. Most frames end
  // inside a signal, with a gap short of every threshold; for the others
  // the thresholds the value reaches are counted.
  static unsigned below(const Thresholds& t, double x) {
    if (t.count == 0 || x < t.value[0]) return t.atLeast[0];
    int reached = 1;  // the thresholds reached are the first ones
    while (reached < t.count && t.value[reached] <= x) ++reached;
    return t.atLeast[reached];
  }

  unsigned byLength_[kTabledLengths];
  Thresholds gaps_, framed_, left_, totals_, negTotals_, onceGaps_;
  unsigned firstOnTests_ = 0, perOffTests_ = 0;
  // Below the smallest gap and framing thresholds (and the longest burst)
  // the frame lacks the needs of every test with gap needs.
  static constexpr double kNoGap = std::numeric_limits<double>::infinity();
  double shortGap_ = kNoGap;
  unsigned shortGapLacks_ = 0;
  unsigned overBursts_ = 0, overTotal_ = 0;
  unsigned byLevel_[kTabledLevels] = {};
};

const NeedsIndex& needsIndex() {
  static const NeedsIndex index;
  return index;
}

void recordContext(Signal& s, unsigned start) {
  s.pContext[0] =
      ((static_cast<unsigned>(s.nPreemptSpan) & kSpanMask) << kSpanShift) +
      start;
  s.pContext[1] =
      ((static_cast<unsigned>(s.nFrameL - 2) & kLengthMask) << kLengthShift) +
      ((static_cast<unsigned>(s.nPreemptLevel) & kLevelMask) << kLevelShift) +
      s.nDecoder;
}

// A test reported on the frame starting at burst i: its preemption request
// takes effect and the context is recorded.
void claim(Signal& s, int i) {
  if (s.out.pendingLevel > s.nPreemptLevel ||
      (s.out.pendingLevel == s.nPreemptLevel &&
       s.out.pendingSpan > s.nPreemptSpan)) {
    s.nPreemptLevel = s.out.pendingLevel;
    s.nPreemptSpan = s.out.pendingSpan;
  }
  recordContext(s, static_cast<unsigned>(i));
}

// Runs the tests on the frame starting at burst i, growing it up to maxLen
// bursts. Returns true when a test reported; the context is then recorded.
bool scanFrame(Signal& s, int i, int maxLen) {
  float* p = s.pFrame;
  int len = s.nFrameL;
  s.total = 0;
  for (int k = 1; k < len; ++k, p += 2) {
    s.sOn.insert(p);
    s.sOff.insert(p + 1);
    s.sBurst.insert1(p);
    s.total += p[0];
    s.total += p[1];
  }
  s.sBurst.findMid();
  const Signal::TestFn* funcs = s.pFuncs;
  // Tests of another table than Funcs have no needs to go by.
  const NeedsIndex* needs = funcs == Signal::Funcs ? &needsIndex() : nullptr;
  const unsigned lackingAtStart = needs ? needs->lackingAtStart(s) : 0;
  for (;;) {
    // p is the last burst; its off is the trailing gap.
    s.sOn.insert(p);
    s.maxDur = std::max(s.sOff.max1, s.sOn.max1);
    s.total += p[0];
    s.framedGap = s.leftGap <= p[1] ? s.leftGap : p[1];
    s.nFrameFreq = (s.contextLevel > 4 && s.pFreqData != nullptr)
                       ? s.getFreq(i, i + len)
                       : s.nFreq;
    s.pFrameEnd = p + 1;
    s.nFrameL = len;
    // Tests that would return at once on this frame are not called. The
    // preemption level only rises while the tests run, so a test skipped
    // by it would have declined all the same.
    unsigned run =
        s.nDecoder < Signal::kTests ? kAllTests & ~0u << s.nDecoder : 0;
    if (needs && run != 0) run &= ~needs->lacking(s, lackingAtStart, run);
    // The gap test of Funcs runs here, and no earlier call decoded this
    // frame (the scan does not resume inside it).
    const bool equalBits = funcs[kTestGap] == &Signal::tryGap &&
                           (run >> kTestGap & 1) && s.nDecoder == 0;
    for (; run != 0; run &= run - 1) {
      s.nDecoder = static_cast<unsigned>(__builtin_ctz(run));
      // Tests must leave the frame as they found it unless they report.
      s.pFrameEnd = p + 1;
      s.nFrameL = len;
      (s.*funcs[s.nDecoder])();
      ++s.nDecoder;
      if (!s.out.name.empty()) {
        claim(s, i);
        return true;
      }
    }
    s.pFrameEnd = p + 1;
    s.nFrameL = len;
    if (equalBits) {
      // Every test declined a frame that no earlier call decoded: the gap
      // test's rule for equal data bits may read it, and reports as the
      // gap test, which the finishing step and the next call go by.
      s.nDecoder = kTestGap;
      if (s.tryGapEqualBits()) {
        ++s.nDecoder;
        claim(s, i);
        return true;
      }
      s.pFrameEnd = p + 1;
      s.nFrameL = len;
    }
    s.nDecoder = 0;
    if (len >= maxLen) return false;
    // The old trailing gap becomes an interior off.
    s.total += p[1];
    s.sBurst.insert(p);
    s.sOff.insert(p + 1);
    s.nFrameL = ++len;
    p += 2;
  }
}
}  // namespace

void Signal::scanFrames() {
  out.name.clear();
  out.misc.clear();
  out.error.clear();
  *pDevice = *pSubDevice = *pOBC = -1;
  for (int k = 0; k < 4; ++k) pHex[k] = -1;

  const unsigned w0 = pContext[0], w1 = pContext[1];
  const long long i0 = w0 & kStartMask;
  nPreemptSpan = static_cast<int>(w0 >> kSpanShift);
  nFrameL = static_cast<int>(w1 >> kLengthShift) + 2;
  nDecoder = w1 & kTestMask;
  nPreemptLevel = static_cast<int>((w1 >> kLevelShift) & kLevelMask);
  out.pendingLevel = out.pendingSpan = 0;

  pRepeat2 = pDuration + 2 * (nSingle + nRepeat);
  pEnd = pRepeat2 + 2 * nRepeat;
  const int stored = nSingle + 2 * nRepeat;
  // Frames start in the once part and the first copy of a repeat part of
  // two or more bursts; a one-burst repeat part at that burst; without a
  // repeat part anywhere but at the last burst. A start must also fit the
  // context's burst field (0xFFFFF itself marks a finished scan).
  int last = nRepeat > 1 ? nSingle + nRepeat : stored - 1;
  last = static_cast<int>(std::min<long long>(last, kStartMask));

  for (int i = static_cast<int>(std::min<long long>(i0, last)); i < last; ++i) {
    pFrame = pDuration + 2 * i;
    leftGap = leftGapOf(*this, i);
    // A resumed frame must lie inside the stored bursts.
    if (canStartFrame(*this, i) && nFrameL <= stored - i) {
      if (scanFrame(*this, i, std::min(stored - i, kMaxFrameBursts))) return;
      sOn.clear();
      sOff.clear();
      sBurst.clear();
    }
    nFrameL = 2;
    if (--nPreemptSpan <= 0) nPreemptLevel = nPreemptSpan = 0;
  }
}

void Signal::setPreempt(int level) {
  if (level > nPreemptLevel ||
      (level == nPreemptLevel && nFrameL > nPreemptSpan)) {
    nPreemptLevel = level;
    nPreemptSpan = nFrameL;
  }
}

void Signal::setzContext() {
  const unsigned start = static_cast<unsigned>(pFrame - pDuration) / 2;
  zContext[0] = static_cast<int>(
      start +
      ((static_cast<unsigned>(nPreemptSpan) & kSpanMask) << kSpanShift));
  zContext[1] = static_cast<int>(
      ((static_cast<unsigned>(nFrameL - 2) & kLengthMask) << kLengthShift) +
      ((static_cast<unsigned>(nPreemptLevel) & kLevelMask) << kLevelShift) +
      nDecoder + 1);
}

void Signal::cleanup() {
  for (auto& b : cBits) b = 0;
  nBit = 0;
  nPhase = 0;
  pBit = pFrame;
}

}  // namespace vespin
