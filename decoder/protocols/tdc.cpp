// SPDX-License-Identifier: GPL-2.0-or-later
// TDC and OrtekMCE: bi-phase codes with a start bit and 17 data bits.
//
//   TDC-56    half-bit 213 us   device 5, sub-device 5, OBC 7, MSB first
//   TDC-38    half-bit 315 us   same layout
//   OrtekMCE  half-bit 480 us   LSB first: device 5 (inverted), position
//             code 2 (3 start, 2 middle, 1 end), OBC 6 (inverted), count 4
//             (one bits of the first 13 minus one)
//
// OrtekMCE sends a key as a start frame, middle frames while held and an
// end frame. Each frame that pairs with the frame after it is held (counted
// in FC, the first one dated with setzContext, its position code kept in
// FP); the first frame that does not pair is reported and tells with its
// frame kind and remark which frames of the sequence were seen.
#include <climits>

#include "core/frame_view.h"
#include "core/rescan_memo.h"
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {

// Held OrtekMCE frames, kept between decoder calls of a thread until the
// next report of this test (TDC or OrtekMCE).
thread_local int FP = 0;  // position code of the first held frame, 0: none
thread_local int FC = 0;  // frames held since the last report

constexpr float kTdc56T = 213;  // half-bit, microseconds
constexpr float kTdc38T = 315;
constexpr float kOrtekT = 480;
constexpr float kTdc38From = 260;  // us: first on from here on is TDC-38
constexpr float kOrtekFrom = 400;  // us: first on from here on is OrtekMCE
constexpr float kGapT = 40;        // gap around a frame, in T
constexpr int kFrameEnd = 18;      // nBit after 17 bits from position 1
constexpr int kPairEnd = 36;       // 18 + skipped position + 17
constexpr int kOrtekPreempt = 3;   // preemption level of an OrtekMCE frame
constexpr int kPosStart = 3, kPosMiddle = 2, kPosEnd = 1;  // position codes

float unitOf(float firstOn) {
  if (firstOn < kTdc38From) return kTdc56T;
  return firstOn < kOrtekFrom ? kTdc38T : kOrtekT;
}

// The bounds below are multiples of the variant's half-bit T. Those that
// are not a power of two times an integer round, for every variant, as the
// float products they were written as.
static_assert(units(0.3, kTdc56T) == 0.3f * kTdc56T &&
                  units(0.3, kTdc38T) == 0.3f * kTdc38T &&
                  units(0.3, kOrtekT) == 0.3f * kOrtekT,
              "TDC 0.3T");
static_assert(units(2.4, kTdc56T) == 2.4f * kTdc56T &&
                  units(2.4, kTdc38T) == 2.4f * kTdc38T &&
                  units(2.4, kOrtekT) == 2.4f * kOrtekT,
              "TDC 2.4T");

bool screen(const FrameView& f, float T) {
  return f.length() >= 8 && f.total() >= units(14, T) &&
         f.on().min1 >= units(0.3, T) && f.on().max2 <= units(2.4, T) &&
         f.framed(units(kGapT, T)) && f.maxDur() <= units(4.5, T) &&
         f.burst().max2 <= units(4.5, T) && f[0] >= units(0.5, T);
}

// The stepper's windows for a half-bit T: half-bits of 0.5 .. 1.5T, doubles
// of 1.5 .. 2.5T, dropouts up to 0.25T.
PhaseWindows windowsOf(float T) {
  PhaseWindows w;
  w.minHalf = w.minNext = units(0.5, T);
  w.minLong = w.split = w.maxNext = units(1.5, T);
  w.maxLong = units(2.5, T);
  w.maxDropout = units(0.25, T);
  return w;
}

// Steps from the first off to `end`; returns false at the first rejection.
bool stepFrame(Signal& s, float T, float* end) {
  const PhaseWindows w = windowsOf(T);
  while (s.pBit < end)
    if (!s.phaseBit(w)) return false;
  return true;
}

bool decodeFirst(Signal& s, float T) {
  s.cleanup();
  s.nBit = 1;
  s.nPhase = 1;
  s.pBit = s.pFrame + 1;
  return stepFrame(s, T, s.pFrameEnd) && s.nBit == kFrameEnd;
}

void reportTdc(Signal& s, float T) {
  s.makeMsb();
  int obc = s.getMsb(11, 7);
  *s.pDevice = s.getMsb(1, 5);
  *s.pSubDevice = s.getMsb(6, 5);
  *s.pOBC = obc;
  s.pHex[0] = 2 * obc;
  s.out.name.set(T == kTdc56T ? "TDC-56" : "TDC-38");
}

int popcount(unsigned v) {
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

bool countOk(Signal& s) {
  return static_cast<int>(s.getLsb(14, 4)) == popcount(s.getLsb(1, 13)) - 1;
}

// Decodes the frame after the trailing gap into bits 19-35; the frame end
// is moved only for the look and is put back.
void decodeSecond(Signal& s, float T) {
  float* gap = s.pFrameEnd;
  float* end = gap + 1;
  while (end < s.pRepeat2 && *end <= units(kGapT, T)) ++end;
  s.pBit = gap + 2;  // the next frame's first off
  s.nBit += 1;
  s.nPhase = 1;
  s.pFrameEnd = end;
  stepFrame(s, T, end);
  s.pFrameEnd = gap;
}

// A start or middle frame followed by the middle or end frame of the same
// key, with the counts the one bits of the position codes imply.
bool pairsWithNext(Signal& s, int m) {
  if (s.nBit != kPairEnd) return false;
  int m2 = static_cast<int>(s.getLsb(24, 2));
  if ((m != kPosStart && m != kPosMiddle) ||
      (m2 != kPosMiddle && m2 != kPosEnd))
    return false;
  if (s.getLsb(1, 5) != s.getLsb(19, 5) || s.getLsb(8, 6) != s.getLsb(26, 6))
    return false;
  int diff =
      static_cast<int>(s.getLsb(14, 4)) - static_cast<int>(s.getLsb(32, 4));
  return diff == ((m == kPosStart && m2 <= kPosMiddle) ? 1 : 0);
}

// Frame kinds and remark by the first held position code and this frame's.
void describeSequence(Signal& s, int t) {
  struct Row {
    int fp, t;
    FrameKind kind;
    bool setsNext;  // false: the next kind stays as it is
    FrameKind next;
    const char* misc;
  };
  static const Row rows[] = {
      {kPosStart, kPosEnd, kKindStartRepeatsEnd, false, kKindUnset, ""},
      {kPosMiddle, kPosEnd, kKindRepeatsEnd, true, kKindCopies,
       "no start frame"},
      {kPosEnd, kPosEnd, kKindSingle, true, kKindStartRepeatsEnd,
       "only end frame"},
      {kPosStart, kPosMiddle, kKindStartRepeats, true, kKindSingle,
       "no end frame"},
      {kPosMiddle, kPosMiddle, kKindCopies, true, kKindLeadInOnce,
       "no start and end frames"},
  };
  Row pick = {0, 0, kKindSingle, true, kKindRepeatsEnd, "only start frame"};
  for (const Row& r : rows)
    if (r.fp == FP && r.t == t) pick = r;
  s.out.frameKind = pick.kind;
  if (pick.setsNext) s.out.nextKind = pick.next;
  s.out.misc.set(pick.misc);
}

void reportOrtek(Signal& s, int t) {
  int obc = 63 - static_cast<int>(s.getLsb(8, 6));     // OBC bits are inverted
  *s.pDevice = 31 - static_cast<int>(s.getLsb(1, 5));  // so are device bits
  *s.pOBC = obc;
  s.pHex[0] = 252 - s.msb(obc, 8);
  // The held frames, if any; without them nFrames is left alone, because a
  // report the finishing step counts as a copy finds its running count
  // there.
  if (FC > 0) s.nFrames = FC;
  s.out.name.set("OrtekMCE");
  describeSequence(s, t);
}

// Returns false when the frame is held or rejected.
bool ortekMCE(Signal& s, float T) {
  if (!countOk(s)) return false;
  s.setPreempt(kOrtekPreempt);  // claimed even if the frame is held
  int m = static_cast<int>(s.getLsb(6, 2));
  decodeSecond(s, T);
  if (pairsWithNext(s, m)) {
    if (FP == 0) FP = m;
    if (FC == 0) s.setzContext();
    if (FC < INT_MAX) ++FC;
    rescan::noteStaticWrite();
    return false;
  }
  reportOrtek(s, m);
  return true;
}

}  // namespace

// Needs of tryTDC: screen's frame length and its gap of kGapT units, for
// the shortest unit.
const Signal::FrameNeeds Signal::needsTDC =
    Signal::FrameNeeds().bursts(8).framed(kGapT * kTdc56T);

void Signal::tryTDC() {
  float T = unitOf(*pFrame);
  if (!screen(view(), T) || !decodeFirst(*this, T)) return;
  if (T == kOrtekT) {
    if (!ortekMCE(*this, T)) return;
  } else {
    reportTdc(*this, T);
  }
  FC = 0;
  FP = 0;
  rescan::noteStaticWrite();
}

}  // namespace vespin
