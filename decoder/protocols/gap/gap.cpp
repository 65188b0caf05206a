// SPDX-License-Identifier: GPL-2.0-or-later
// Pulse-distance (gap-coded) frames: every data bit is one burst of a fixed
// on and a short (0) or long (1) off. The test checks the frame's shape,
// picks the threshold between short and long bursts, looks for a lead-in
// burst in front of the frame, recognises a few special lead-in kinds,
// decodes the bits and hands them to the branch for that bit count. A frame
// that no branch claims is reported under the generic "Gap-" name.
//
// All durations are microseconds; M below is the longest burst of the
// frame and factors of it are multiples of that burst.
#include <algorithm>
#include <cassert>
#include <cstdio>

#include "core/context_words.h"
#include "core/frame_view.h"
#include "core/signal.h"
#include "core/timing.h"
#include "protocols/gap/gap_util.h"

namespace vespin {

namespace {

constexpr int kMinBursts = 6;        // shorter frames carry too few bits
constexpr int kMaxBursts = 128 + 1;  // 128 bits plus the stop burst

// Generic result: longest off inside the frame, fewest bits.
constexpr double kGenericMaxOff = 15000;
constexpr int kGenericMinBits = 12;

// The ons are about equal (the longest on is at most the shortest
// on plus the shortest burst, halved), or one of two known exceptions.
bool equalOns(const FrameView& f, float gap) {
  const setOn& on = f.on();
  const double base = double(on.min1) + f.burst().min1;
  if (2.0 * on.max1 <= base) return true;
  if (f.length() == 25)  // one longer last on (the frame's final pulse)
    return f[48] == on.max1 && 2.0 * on.max2 <= base;
  if (f.length() == 33)  // wider on tolerance behind a long trailing gap
    return gap >= 30.0 * on.min1 && base >= 1.5 * on.max1;
  return false;
}

// Split halfway across the widest gap between burst lengths; false
// when the frame has no usable split. split = 0 marks a one-cluster frame.
bool chooseSplit(Signal& s) {
  const FrameView f = s.view();
  const setBurst& b = f.burst();
  s.split = float(0.5 * (double(b.midLow) + b.midHigh));
  if (f.length() == 14) {
    if (s.split > b.max3) {
      // At most two long bursts: a 13-bit code framed by long offs.
      if (f[1] > s.split && f[25] > s.split) {
        s.split = units(0.4, b.max1);
        return true;
      }
    } else {
      double d =
          std::max(double(b.midLow) - b.min1, double(b.max3) - b.midHigh);
      return !(d > 0.9 * b.midHigh - b.midLow);
    }
  }
  double d = std::max(double(b.midLow) - b.min1, double(b.max1) - b.midHigh);
  if (d > 0.95 * b.midHigh - b.midLow) {  // clusters not clearly apart
    if (b.max1 > 1.3 * b.min1) return false;
    s.split = 0;
  }
  return true;
}

// Lead-in candidates in front of the frame and the frame gap G.
// False when the frame has neither a lead-in nor a gap in front of it.
bool findLeadIns(Signal& s, float T, float gap, float& G) {
  const FrameView f = s.view();
  s.lead1Gap = s.lead2Gap = gap;
  s.pLead1 = s.pLead2 = nullptr;
  G = -1;
  const double maxBurst = f.burst().max1;
  const float* durations = f.durations();
  const float* repeatStart = f.repeatPart();
  const int repeatBursts = f.repeatBursts();
  if (f.first() > durations) {
    const float* c1 = f.first() - 2;
    G = c1[1];
    if (c1 > durations) {
      float x = c1[-1];
      // The repeat part is preceded by its own last off when repeated.
      if (repeatBursts > 0 && c1 == repeatStart)
        x = std::max(x, repeatStart[2 * repeatBursts - 1]);
      s.lead1Gap = std::min(gap, x);
    }
    if (double(c1[0]) + c1[1] > maxBurst && s.lead1Gap > T &&
        s.lead1Gap > 0.9 * c1[1])
      s.pLead1 = c1;
  }
  if (repeatBursts > 0 && f.first() == repeatStart) {
    // The repeat part's last burst precedes it when the part is resent.
    const float* c2 = repeatStart + 2 * (repeatBursts - 1);
    G = std::max(G, c2[1]);
    if (c2 > durations) s.lead2Gap = std::min(gap, c2[-1]);
    if (double(c2[0]) + c2[1] > maxBurst && s.lead2Gap > T &&
        s.lead2Gap > 0.9 * c2[1]) {
      if (s.pLead1) {
        s.pLead2 = c2;
      } else {
        s.pLead1 = c2;
        s.lead1Gap = s.lead2Gap;
      }
    }
  }
  if (G < 0 || G > gap) G = gap;
  return s.pLead1 != nullptr || G > T;
}

// Whether the lead-in candidate c (the burst in front of the frame, or the
// repeat part's last burst in front of the repeat part) fails findLeadIns
// at every frame end from one whose longest burst is maxBurst and whose T
// is T on; before: the off in front of c (which bounds the gap that must
// frame it), or null when c is the first burst. The longest burst and T
// only grow with the frame.
bool leadInGoneForGood(const float* c, const float* before, double maxBurst,
                       float T) {
  if (!(double(c[0]) + c[1] > maxBurst)) return true;
  return before != nullptr && (!(*before > T) || !(*before > 0.9 * c[1]));
}

// Whether findLeadIns declines every frame of the start of s from a frame
// with this longest burst on, whatever its trailing gap: no lead-in
// candidate can qualify, and the gap G in front is not above T. Once G is
// at most T, it stays so (T only grows), and a trailing gap shorter than
// G, which would stand for it, is not above T either. The frame's first
// burst stands for its shortest, which it is at least, so T is taken no
// larger than it is.
bool leadInsMissingForGood(const Signal& s, float longestBurst) {
  const FrameView f = s.view();
  const float T = float(2.0 * longestBurst - setBurst::sumOf(f.first()));
  const float* durations = f.durations();
  const float* repeatStart = f.repeatPart();
  const int repeatBursts = f.repeatBursts();
  float G = -1;
  if (f.first() > durations) {
    const float* c1 = f.first() - 2;
    G = c1[1];
    float x = 0;
    const float* before = nullptr;
    if (c1 > durations) {
      x = c1[-1];
      if (repeatBursts > 0 && c1 == repeatStart)
        x = std::max(x, repeatStart[2 * repeatBursts - 1]);
      before = &x;
    }
    if (!leadInGoneForGood(c1, before, longestBurst, T)) return false;
  }
  if (repeatBursts > 0 && f.first() == repeatStart) {
    const float* c2 = repeatStart + 2 * (repeatBursts - 1);
    G = std::max(G, c2[1]);
    const float* before = c2 > durations ? c2 - 1 : nullptr;
    if (!leadInGoneForGood(c2, before, longestBurst, T)) return false;
  }
  return G >= 0 && !(G > T);
}

// Frames whose bursts form one cluster; only a few lengths have a
// known coding. Sets split (and K for the Viewstar kind) or returns false.
bool oneCluster(Signal& s, float G, int& K) {
  const FrameView f = s.view();
  const double onMax = f.on().max1, bMin = f.burst().min1,
               bMax = f.burst().max1;
  switch (f.length()) {
    case 7:  // 6 bits of very short flashes, 100 .. 500 µs bursts
      if (onMax < 60 && bMin > 100 && bMax < 500 && G > 20000) {
        s.split = 260;
        return true;
      }
      return false;
    case 17: {  // 16 zero bits behind a lead-in of 2.4 .. 4.5 split
      float sp = units(31.0 / 22, bMax);
      s.split = sp;
      return s.lead_in(units(378.0 / 155, sp), units(702.0 / 155, sp),
                       units(468.0 / 155, sp), units(126.0 / 155, sp), sp);
    }
    case 6:
      // 5 bits of short flashes in 7 .. 15 ms bursts, unmodulated or at a
      // carrier of many cycles per flash.
      if (onMax < 180 && bMin > 7000 && bMax < 15000 && G > 18000 &&
          (s.unmodulated(f.on().max1) || f.freq() * onMax > 5e7)) {
        s.split = 10000;
        return true;
      }
      // Viewstar: 5 bits of 1.6 .. 3.6 ms bursts split at 2527.5 µs.
      if (onMax < 387.55 && G > 4000 && G > 1.5 * bMax && G > 14 * onMax &&
          ((bMax < 3639.6 && bMin > 2527.5) ||
           (bMax < 2527.5 && bMin > 1617.6))) {
        s.split = 2527.5f;
        K = 2;
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Equal-bits rule: a one-cluster frame that no other rule gives bits reads
// its bits from the ratio of off to on, which in pulse-distance codes tells
// the symbols apart without a second cluster to compare with: a short
// symbol's off about equals its on (1:1), a long symbol's is about three
// times it (1:3). Every data burst must be of the same symbol.
constexpr double kShortMaxRatio = 2.0;  // short: off <= 2 x on
constexpr double kLongMaxRatio = 4.5;   // long: 2 x on < off < 4.5 x on
// The symbol that is missing is imagined at its usual length, in ons: a
// short one of an off of 1 on, a long one of an off of 3 ons.
constexpr double kShortOffOns = 1.0;
constexpr double kLongOffOns = 3.0;
// Thomson7 spaces its symbols wider: 0 has an off of four ons, 1 of nine.
// A frame of its 12 data bits whose offs are all 6 to 12 ons is read as
// its ones, with the zero imagined at four ons. Frames of other lengths
// with such offs stay without a symbol: no other branch sends them.
constexpr int kThomsonDataBits = 12;
constexpr double kThomsonLongMinRatio = 6.0;   // long: 6 x on <= off ...
constexpr double kThomsonLongMaxRatio = 12.0;  // ... < 12 x on
constexpr double kThomsonShortOffOns = 4.0;

// The equal-bits rule is on unless a test turns it off to compare; the
// reports it made and its last frame are kept for such tests. Like all
// state that outlasts a call, each thread has its own.
thread_local bool equalBitsOn = true;
thread_local unsigned long equalBitsCount = 0;
thread_local gaputil::EqualBitsFrame equalBitsLast;

// The symbol every data burst of a frame is.
enum class EqualSymbol { kNone, kShort, kLong, kThomsonLong };

// Which symbol every data burst is, by its off-to-on ratio (the last burst
// carries no bit). kNone when a burst fits none or they are not all the
// same.
EqualSymbol equalBitsSymbol(const FrameView& f) {
  int shorts = 0, longs = 0, thomsonLongs = 0;
  const int bits = f.length() - 1;
  for (int k = 0; k < bits; ++k) {
    const double on = f[2 * k], off = f[2 * k + 1];
    if (off <= kShortMaxRatio * on)
      ++shorts;
    else if (off < kLongMaxRatio * on)
      ++longs;
    else if (off >= kThomsonLongMinRatio * on &&
             off < kThomsonLongMaxRatio * on)
      ++thomsonLongs;
  }
  if (shorts == bits) return EqualSymbol::kShort;
  if (longs == bits) return EqualSymbol::kLong;
  if (thomsonLongs == bits && bits == kThomsonDataBits)
    return EqualSymbol::kThomsonLong;
  return EqualSymbol::kNone;
}

// Gives a one-cluster frame the statistics of a two-cluster one at the
// symbol it lacks: the missing symbol's bursts are imagined beyond every
// burst of the frame (of the longest on and a long off above a frame of
// short bursts, which are at most three ons; of the shortest on and a short
// off below a frame of long ones, which are over three ons; of four ons
// below Thomson7's ones, which are seven ons or more). midLow and
// midHigh become the edges that face each other, split lies halfway
// between them as chooseSplit puts it between two clusters, and the
// imagined off is the frame's longest (short frame) or shortest (long
// frame) off, which the branches compare dittos and bit offs with. False
// when the frame's bursts are not all of one pulse-distance symbol.
bool equalBitsSplit(Signal& s) {
  const FrameView f = s.view();
  const EqualSymbol symbol = equalBitsSymbol(f);
  if (symbol == EqualSymbol::kNone) return false;
  setBurst& b = s.sBurst;
  if (symbol != EqualSymbol::kShort) {
    const double shortOffOns = symbol == EqualSymbol::kThomsonLong
                                   ? kThomsonShortOffOns
                                   : kShortOffOns;
    const double on = f.on().min1, off = shortOffOns * on;
    b.midLow = float(on + off);
    b.midHigh = b.min1;
    // The imagined short bursts are the frame's shortest: a branch that
    // needs long zeros (Thomson7's 0 is four ons) must not take a frame of
    // its own zeros for one of ones.
    b.min1 = b.midLow;
    s.sOff.min1 = std::min(s.sOff.min1, float(off));
  } else {
    const double on = f.on().max1, off = kLongOffOns * on;
    b.midLow = b.max1;
    b.midHigh = float(on + off);
    s.sOff.max1 = std::max(s.sOff.max1, float(off));
  }
  s.split = float(0.5 * (double(b.midLow) + b.midHigh));
  return true;
}

// The burst after the frame of the decoding the scan resumed from (the
// context words name it), or 0 when the scan started afresh. The
// equal-bits rule leaves frames that begin inside it alone: they are part
// of what that decoding read, and a reading of theirs would only be taken
// for its copy or duplicate.
long resumedFrameEnd(const Signal& s) {
  using namespace ctxword;
  const unsigned w0 = s.pContext[0], w1 = s.pContext[1];
  if ((w1 & kTestMask) == 0) return 0;
  return long(w0 & kStartMask) + long(w1 >> kLengthShift) + 2;
}

// A lead-in kind: the lead-in window in multiples of M, the off
// that must be the frame's longest (F[offIndex]) and how much longer than
// the second longest burst it must be, then split (times M) and K.
struct LeadKind {
  double minSum, maxSum, maxOn, minOff;
  int offIndex;
  double offFactor;
  double split;
  int kind;
};

// The off factors 0.7 x 8/6 and 0.7 x 11/6 compare the long off with 8/6
// and 11/6 of the second longest burst, less 30 % tolerance.
constexpr LeadKind kProton{28.0 / 45, 52.0 / 15, 104.0 / 45, 28.0 / 45,
                           17,        1.6,       0.33,       1};
constexpr LeadKind kKonka{49.0 / 90, 26.0 / 15,   13.0 / 15, 7.0 / 15,
                          33,        0.7 * 8 / 6, 5.0 / 9,   4};
constexpr LeadKind kFeelux{119.0 / 130, 1.8,          0.2,      56.0 / 65,
                           33,          0.7 * 11 / 6, 5.0 / 13, 8};
constexpr LeadKind kSamsung36{0.7, 2.34, 1.17, 0.63, 33, 0.7 * 8 / 6, 0.3, 16};

bool tryKind(Signal& s, const LeadKind& k, int& K) {
  const FrameView f = s.view();
  const double M = f.burst().max1;
  float off;
  if (!s.lead_in(float(k.minSum * M), float(k.maxSum * M), float(k.maxOn * M),
                 float(k.minOff * M), float(M)))
    return false;
  // F[33] of a 13-burst frame lies behind the frame and may lie behind the
  // stored durations: then the kind does not fit.
  if (!gaputil::frameAt(s, k.offIndex, off) || off != f.off().max1 ||
      !(off > k.offFactor * f.burst().max2))
    return false;
  s.split = float(k.split * M);
  K = k.kind;
  return true;
}

// Lead-in kinds of 13-, 18- and 38-burst frames. False when a
// 13-burst frame is neither framed by a gap nor led by a long on.
bool leadInKinds(Signal& s, float T, float G, int& K) {
  const FrameView f = s.view();
  const int n = f.length();
  if (n == 38) {
    tryKind(s, kSamsung36, K);
    return true;
  }
  if (n != 13 && n != 18) return true;
  const float longestOff = f.off().max1;
  if (n == 13 && !(G > T) && !(s.pLead1 && s.pLead1[0] >= longestOff) &&
      !(s.pLead2 && s.pLead2[0] >= longestOff))
    return false;
  tryKind(s, kProton, K);
  if (f.burst().max1 <= 2.8 * f.burst().min1) {
    if (!tryKind(s, kKonka, K)) tryKind(s, kSamsung36, K);
  } else {
    tryKind(s, kFeelux, K);
  }
  return true;
}

// Branches by decoded bit count. Each returns true when the test
// ends there and false to fall back to the generic result.
using Branch = bool (Signal::*)(const GapFrame&);
struct BranchRow {
  int bits;
  Branch branch;
};
constexpr BranchRow kBranches[] = {
    {10, &Signal::gapBits10}, {11, &Signal::gapBits11},
    {12, &Signal::gapBits12}, {13, &Signal::gapBits13},
    {15, &Signal::gapBits15}, {16, &Signal::gapBits16},
    {17, &Signal::gapBits17}, {19, &Signal::gapBits19},
    {20, &Signal::gapBits20}, {22, &Signal::gapBits22},
    {24, &Signal::gapBits24}, {32, &Signal::gapBits32},
    {37, &Signal::gapBits37}, {40, &Signal::gapBits40},
    {42, &Signal::gapBits42}, {48, &Signal::gapBits48},
    {56, &Signal::gapBits56},
};

// True when the test ends with the branch of this bit count.
bool runBranch(Signal& s, const GapFrame& g) {
  // The frame's own bit count: a branch may append bits of the following
  // frame (pid-0001 does), which must not send the frame to a second one.
  const int bits = s.nBit;
  // 5 to 7 bits (frames have at least 5) are too few for a generic
  // result: the branch alone decides.
  if (bits == 5) s.gapBits5(g);
  if (bits == 6) s.gapBits6(g);
  if (bits <= 7) return true;
  for (const BranchRow& row : kBranches)
    if (row.bits == bits) return (s.*row.branch)(g);
  return false;
}

// True when a lead-in candidate is followed by a gap of more than twice its
// own length.
bool leadFramed(const float* lead, float leadGap) {
  return lead && leadGap > 2.0 * (double(lead[0]) + lead[1]);
}

// The generic result, "Gap-<on>-<split>-<bits>?", with the bytes
// as device, sub-device and OBC and all bytes in hex in misc.
void genericResult(Signal& s, float G) {
  const FrameView f = s.view();
  if (s.nPreemptLevel > 0 || f.off().max1 > kGenericMaxOff ||
      s.nBit < kGenericMinBits)
    return;
  if (!(G > 2.0 * f.burst().max1) && !leadFramed(s.pLead1, s.lead1Gap) &&
      !leadFramed(s.pLead2, s.lead2Gap))
    return;
  const int n = s.nBit;
  s.out.name.setF("Gap-%.0f-%.0f-%d?", double(f.on().max1), double(s.split), n);
  s.out.setObc(int(s.getLsb(n - 8, 8)));
  if (n <= 16) {
    s.out.setDevice(int(s.getLsb(0, n - 8)));
  } else {
    s.out.setDevice(s.cBits[0]);
    s.out.setSubDevice(n <= 23 ? int(s.getLsb(8, n - 16)) : s.cBits[1]);
  }
  s.out.misc.setF("%X", s.cBits[0]);
  for (int j = 1; j < (n + 7) / 8; ++j) s.out.misc.appendF(".%X", s.cBits[j]);
}

}  // namespace

// Needs of tryGap: its frame lengths, a trailing gap above T, which is no
// shorter than the longest burst, and a lead-in or a gap in front that
// findLeadIns can take.
const Signal::FrameNeeds Signal::needsGap = Signal::FrameNeeds()
                                                .bursts(kMinBursts, kMaxBursts)
                                                .gapOverLongestBurst()
                                                .lasting(leadInsMissingForGood);

// The test itself. With equalBits it is the equal-bits rule: it decodes only
// a one-cluster frame that oneCluster does not take, after the equal-bits
// split; every other frame it leaves alone, as the plain test had it.
void Signal::gapTest(bool equalBits) {
  // A frame resumed from the caller's context may be longer than the bit
  // buffer holds: it is turned away before the capacity is asserted.
  const FrameView f = view();
  if (f.length() < kMinBursts || f.length() > kMaxBursts) return;
  assert(f.length() <= kMaxBursts && "nFrameL <= sizeof(cBits)*8+1");
  const float gap = f.gap();
  if (!equalOns(f, gap)) return;
  // The shortest gap that can separate frames, kept as a float like the
  // other timing values of the test (it rounds once durations pass 2^24).
  const float T = float(2.0 * f.burst().max1 - f.burst().min1);
  if (!(gap > T)) return;
  if (!chooseSplit(*this)) return;
  float G;
  if (!findLeadIns(*this, T, gap, G)) return;
  int K = 0;
  if (split == 0 && !oneCluster(*this, G, K)) {
    if (!equalBits || !equalBitsSplit(*this)) return;
  } else if (equalBits) {
    return;
  }
  if (!leadInKinds(*this, T, G, K)) return;
  cleanup();
  decodeX2(f.length() - 1);  // the stop burst carries no bit
  const GapFrame g{T, G, gap, K};
  if (runBranch(*this, g)) return;
  genericResult(*this, G);
}

void Signal::tryGap() { gapTest(false); }

bool Signal::tryGapEqualBits() {
  if (!equalBitsOn) return false;
  const FrameView f = view();
  const gaputil::EqualBitsFrame frame{int((f.first() - f.durations()) / 2),
                                      f.length()};
  if (frame.start < resumedFrameEnd(*this)) return false;
  // The rule imagines the missing symbol's bursts: the frame's own
  // statistics are put back whatever it found.
  const float midLow = sBurst.midLow, midHigh = sBurst.midHigh,
              shortest = sBurst.min1;
  const setOff offs = sOff;
  gapTest(true);
  sBurst.midLow = midLow;
  sBurst.midHigh = midHigh;
  sBurst.min1 = shortest;
  sOff = offs;
  if (out.name.empty()) return false;
  ++equalBitsCount;
  equalBitsLast = frame;
  return true;
}

namespace gaputil {

void setEqualBits(bool on) { equalBitsOn = on; }
unsigned long equalBitsReports() { return equalBitsCount; }
EqualBitsFrame lastEqualBitsFrame() { return equalBitsLast; }

}  // namespace gaputil

}  // namespace vespin
