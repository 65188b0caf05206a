// SPDX-License-Identifier: GPL-2.0-or-later
// The frame scan: choose the bursts at which a frame may begin, grow each
// frame one burst at a time, and run the protocol tests in table order until
// one of them writes a protocol name. The duration sets are brought up to
// date only at the frame ends where a test is run: the tests' needs, their
// own checks among them, are looked at first, and a start ends once no
// test is left that a later frame end could run.
#include "core/frame_scan.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/context_words.h"
#include "core/needs_index.h"
#include "core/registry.h"
#include "core/signal.h"
#include "core/start_needs.h"

namespace vespin {

namespace {
constexpr unsigned kAllTests = (1u << Signal::kTests) - 1;  // one bit each
constexpr int kMaxFrameBursts = 100;  // longest frame the scan offers
static_assert(kMaxFrameBursts < NeedsIndex::kTabledLengths,
              "the lengths the scan grows a frame to are tabled");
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

// The skipping scan is on unless a test turns it off to compare; each
// thread has its own switch.
thread_local bool skipping = true;

// The duration sets and the total of the frame under test, grown burst by
// burst in the order the tests see them, but only as far as asked: the scan
// asks at the frame ends where it runs tests. The sorted bursts behind the
// widest gap are filled only when the widest gap is to be found again,
// which in most signals happens among the first few bursts only.
class FrameGrowth {
 public:
  // The frame's first bursts, up to its length in the context, go into the
  // sets at once, and the widest gap is found among them. late: the sorted
  // bursts are filled late (else every burst goes into all sets at once,
  // as insert adds it: the plain scan).
  FrameGrowth(Signal& s, int len, bool late)
      : s_(s), late_(late), done_(len - 1), sorted_(len - 1) {
    float* p = s.pFrame;
    s.total = 0;
    for (int k = 1; k < len; ++k, p += 2) {
      s.sOn.insert(p);
      s.sOff.insert(p + 1);
      s.sBurst.insert1(p);
      s.total += p[0];
      s.total += p[1];
    }
    s.sBurst.findMid();
  }

  // Brings the sets up to the frame of len bursts (len never shrinks);
  // returns its last burst. Inline: the scans call it at every frame end
  // with tests to run.
  __attribute__((always_inline)) float* reach(int len) {
    float* p = s_.pFrame + 2 * done_;
    if (done_ < len - 1) {
      // Kept in locals while the bursts go in: the durations could alias
      // the Signal's fields as far as the compiler knows.
      setOn on = s_.sOn;
      setOff off = s_.sOff;
      float total = s_.total;
      if (!lastOn_) {
        on.insert(p);
        total += p[0];
      }
      for (;;) {
        // The old trailing gap becomes an interior off.
        total += p[1];
        if (!late_)
          s_.sBurst.insert(p);
        else if (s_.sBurst.insertLate(p))
          findMid(done_ + 1);
        off.insert(p + 1);
        p += 2;
        if (++done_ == len - 1) break;
        on.insert(p);
        total += p[0];
      }
      s_.sOn = on;
      s_.sOff = off;
      s_.total = total;
      lastOn_ = false;
    }
    if (!lastOn_) addOn(p);
    lastOn_ = true;
    return p;
  }

 private:
  void addOn(const float* p) {
    s_.sOn.insert(p);
    s_.total += p[0];
  }
  // Fills the sorted bursts with the interior bursts [0, end) and finds the
  // widest gap among them.
  void findMid(int end) {
    const float* p = s_.pFrame + 2 * sorted_;
    for (; sorted_ < end; ++sorted_, p += 2)
      s_.sBurst.SortedFloats::insert(setBurst::sumOf(p));
    s_.sBurst.findMid();
  }
  Signal& s_;
  const bool late_;
  int done_;             // bursts that are interior bursts of the sets
  bool lastOn_ = false;  // the on of the next burst is in already
  int sorted_;           // interior bursts that are in the sorted bursts
};

// Runs the tests on the frame of len bursts starting at burst i, bringing
// the sets up to it first. The tests to run are those that the needs do not
// rule out, or, given `known`, those of *known (the skipping scan has
// checked the needs). Returns true when a test reported; the context is
// then recorded.
// Inline: the skipping scan calls it at every frame end with tests to run.
inline __attribute__((always_inline)) bool runTests(
    Signal& s, int i, FrameGrowth& growth, int len, const NeedsIndex* needs,
    unsigned lackingAtStart, const unsigned* known = nullptr) {
  float* p = growth.reach(len);
  const Signal::TestFn* funcs = s.pFuncs;
  s.maxDur = std::max(s.sOff.max1, s.sOn.max1);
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
  if (known != nullptr) {
    run &= *known;
  } else if (needs && run != 0) {
    run &= ~needs->lacking(FrameEnd::of(s), lackingAtStart, run);
  }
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
  return false;
}

// The plain scan: runs the tests at every length of the frame starting at
// burst i, from its length in the context (even above maxLen) up to maxLen
// bursts. Returns true when a test reported. It serves dispatch tables
// without needs, and stands for the skipping scan where a test compares the
// two.
bool scanFramePlain(Signal& s, int i, int maxLen, const NeedsIndex* needs) {
  FrameGrowth growth(s, s.nFrameL, false);
  const unsigned atStart = needs ? needs->lackingAtStart(s) : 0;
  int len = s.nFrameL;
  do {
    if (runTests(s, i, growth, len, needs, atStart)) return true;
  } while (++len <= maxLen);
  return false;
}

// For each burst j of the signal, the tests whose needs of the trailing gap
// a frame ending at j may meet; worked out when first asked, once per scan.
class EndMasks {
 public:
  EndMasks(const Signal& s, const NeedsIndex& needs)
      : s_(s), needs_(needs), m_(buffer()) {
    m_.resize(static_cast<size_t>(s.nSingle + 2 * s.nRepeat) + 1);
    masks_ = m_.data();
  }
  // The tests whose end needs a frame ending after burst j may meet.
  // Worked out for every burst when first asked.
  unsigned laterThan(int j) {
    if (later_ == nullptr) {
      const int last = s_.nSingle + 2 * s_.nRepeat - 1;  // last stored burst
      upTo(last);
      std::vector<unsigned>& later = laterBuffer();
      later.assign(static_cast<size_t>(last) + 2, 0);
      for (int k = last; k >= 1; --k) later[k] = later[k + 1] | masks_[k];
      later_ = later.data();
    }
    return later_[j + 1];
  }
  // The masks of the bursts up to j (a stored burst), indexed by burst;
  // those of burst 1 on are worked out (every frame has two bursts).
  const unsigned* upTo(int j) {
    for (; filled_ <= j; ++filled_) {
      const float* p = s_.pDuration + 2 * filled_;
      masks_[filled_] =
          needs_.mayMeetAtEnd(p[1], p[-2], p[-1], filled_ < s_.nSingle);
    }
    return masks_;
  }

 private:
  // One buffer per thread, kept between scans.
  static std::vector<unsigned>& buffer() {
    static thread_local std::vector<unsigned> masks;
    return masks;
  }
  static std::vector<unsigned>& laterBuffer() {
    static thread_local std::vector<unsigned> later;
    return later;
  }
  const Signal& s_;
  const NeedsIndex& needs_;
  std::vector<unsigned>& m_;
  const unsigned* later_ = nullptr;  // [j]: the masks of bursts j on, or'd
  unsigned* masks_;
  int filled_ = 1;  // masks [1, filled_) are worked out
};

// The needs of a frame start that depend only on the gap in front of it and
// its first two bursts (NeedsIndex::lackingAtStart and the framing
// thresholds of StartNeeds), kept for the last few starts of a scan: the
// starts of a signal come in a few shapes of burst.
class StartMemo {
 public:
  struct Masks {
    unsigned atStart;      // NeedsIndex::lackingAtStart
    unsigned framedShort;  // StartNeeds::framedShortOf the gap in front
  };
  Masks of(const Signal& s, const NeedsIndex& needs,
           const StartNeeds& startNeeds) {
    const float* p = s.pFrame;
    const Key key{{s.leftGap, p[0], p[1], p[2], p[3]}};
    for (int k = 0; k < count_; ++k)
      if (entries_[k].key == key) return entries_[k].masks;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    if (count_ < kEntries) ++count_;
    e.key = key;
    e.masks = {needs.lackingAtStart(s), startNeeds.framedShortOf(s.leftGap)};
    return e.masks;
  }

 private:
  static constexpr int kEntries = 4;
  struct Key {
    float v[5];
    bool operator==(const Key& o) const {
      for (int k = 0; k < 5; ++k)
        if (!(v[k] == o.v[k])) return false;
      return true;
    }
  };
  struct Entry {
    Key key;
    Masks masks;
  };
  Entry entries_[kEntries];
  int count_ = 0, next_ = 0;
};

// The skipping scan: the same as the plain scan with the needs of Funcs,
// but a frame end at which no test can meet its needs is passed over
// before the sets are brought up to it, so the sets of a frame start are
// grown only as far as its last frame end with a test to run.
bool scanFrameSkipping(Signal& s, int i, int maxLen, const NeedsIndex& needs,
                       EndMasks& ends, StartMemo& starts, bool growing) {
  int len = s.nFrameL;
  FrameGrowth growth(s, len, true);
  const StartNeeds& startNeeds = StartNeeds::get();
  const StartMemo::Masks startMasks = starts.of(s, needs, startNeeds);
  const unsigned atStart = startMasks.atStart;
  // The total (without the last burst's on) and the longest burst and off
  // of the frame, kept at a few operations a burst as the sets would hold
  // them (the same operations in the same order), so that the needs are
  // checked before the sets are brought up to the frame end.
  float total = s.total, longestBurst = s.sBurst.max1, longestOff = s.sOff.max1;
  const float firstBurst = setBurst::sumOf(s.pFrame);
  const float* p = s.pFrame + 2 * (len - 1);  // the frame's last burst
  const float* const onceEnd = s.pDuration + 2 * s.nSingle;
  // A resumed frame may be longer than maxLen.
  const unsigned* endMask = ends.upTo(i + std::max(len, maxLen) - 1);
  // Tests whose needs this start lacks at every frame end from here on (at
  // first those whose framing threshold the gap in front falls short of),
  // and those it lacks until the total reaches a minimum.
  StartNeeds::Outlook lacks;
  lacks.lasting = startMasks.framedShort;
  unsigned live = kAllTests & ~atStart & ~lacks.lasting &
                  needs.allowedAtLevel(s.nPreemptLevel);
  const unsigned notOverBursts = ~needs.gapOverBursts();
  // The tests whose length needs the frame meets: after the first length,
  // which may resume a longer frame, the lengths are tabled.
  unsigned allowed = needs.allowedAt(len);
  for (;;) {
    // The cheap checks first: the end masks, the longest burst against the
    // trailing gap and the minimum totals of the start.
    unsigned run = allowed & live & endMask[i + len - 1];
    const float gap = p[1];
    if (gap < longestBurst) run &= notOverBursts;
    const float endTotal = total + p[0];
    if (lacks.belowMin != 0 && static_cast<double>(endTotal) < lacks.until)
      run &= ~lacks.belowMin;
    if (run != 0) {
      // What the end masks, the longest burst and the gap in front leave to
      // check are the residual needs.
      unsigned checked = run & startNeeds.residual();
      if (checked != 0) {
        // Tests short of a minimum total are still in only once the total
        // has reached it.
        if ((checked & lacks.belowMin) != 0) {
          lacks.belowMin = 0;
          lacks.until = std::numeric_limits<double>::infinity();
        }
        const unsigned lack = startNeeds.lacking(
            checked, std::min(s.leftGap, gap), endTotal, longestOff);
        if (lack != 0) {
          run &= ~lack;
          // A copy goes to outlook, so that the scan's own stays in
          // registers.
          StartNeeds::Outlook o = lacks;
          startNeeds.outlook(lack, s.leftGap, endTotal, longestOff, growing, o);
          lacks = o;
          live &= ~lacks.lasting;
        }
      }
      // The tests' own needs; when a lasting one is lacking, whether any
      // test is left that a later frame end of the start could run.
      const unsigned own = run & needs.ownTests();
      if (own != 0) {
        const unsigned lack = needs.lackingOwn(own, s, p, longestBurst);
        run &= ~lack;
        if (const unsigned lasting = lack & needs.lastingTests()) {
          lacks.lasting |= lasting;
          live &= ~lasting;
          if ((live & needs.allowedFrom(len + 1) &
               ends.laterThan(i + len - 1)) == 0 &&
              run == 0) {
            s.nDecoder = 0;  // as every frame end the scan passes leaves it
            return false;
          }
        }
      }
      // The longest burst against the first is looked at test by test.
      const unsigned perFirst = run & needs.perFirstTests();
      if (perFirst != 0) {
        const FrameEnd end{
            len,       s.nPreemptLevel, gap,        std::min(s.leftGap, gap),
            endTotal,  longestBurst,    longestOff, p + 1 < onceEnd,
            firstBurst};
        run &= ~needs.lackingOf(perFirst, end);
      }
      // The first length may resume after a test of the context; from the
      // next one on every test is to run.
      if (run != 0) {
        if (runTests(s, i, growth, len, &needs, atStart, &run)) return true;
        live = kAllTests & ~atStart & ~lacks.lasting &
               needs.allowedAtLevel(s.nPreemptLevel);
      }
    }
    s.nDecoder = 0;
    if (++len > maxLen) return false;
    allowed = needs.allowedAtTabled(len);
    // The last burst becomes an interior one.
    total += p[0];
    total += p[1];
    longestBurst = std::max(longestBurst, setBurst::sumOf(p));
    longestOff = std::max(longestOff, p[1]);
    p += 2;
  }
}
}  // namespace

void Signal::scanFrames() {
  out.name.clear();
  out.misc.clear();
  out.error.clear();
  out.clearNumbers();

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

  // Tests of another table than Funcs have no needs to go by.
  const NeedsIndex* needs = pFuncs == Funcs ? &NeedsIndex::get() : nullptr;
  EndMasks endMasks(*this, NeedsIndex::get());
  EndMasks* ends = needs && skipping ? &endMasks : nullptr;
  StartMemo startMemo;
  // Whether totals only grow with the frame: no stored duration is negative.
  const bool growing =
      ends == nullptr || std::none_of(pDuration, pDuration + 2 * stored,
                                      [](float d) { return d < 0; });
  for (int i = static_cast<int>(std::min<long long>(i0, last)); i < last; ++i) {
    pFrame = pDuration + 2 * i;
    leftGap = leftGapOf(*this, i);
    // A resumed frame must lie inside the stored bursts.
    if (canStartFrame(*this, i) && nFrameL <= stored - i) {
      const int maxLen = std::min(stored - i, kMaxFrameBursts);
      const bool found = ends ? scanFrameSkipping(*this, i, maxLen, *needs,
                                                  *ends, startMemo, growing)
                              : scanFramePlain(*this, i, maxLen, needs);
      if (found) return;
      sOn.clear();
      sOff.clear();
      sBurst.clear();
    }
    nFrameL = 2;
    if (--nPreemptSpan <= 0) nPreemptLevel = nPreemptSpan = 0;
  }
}

namespace scan {
void setSkipping(bool on) { skipping = on; }
}  // namespace scan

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
