// SPDX-License-Identifier: GPL-2.0-or-later
// Blaupunkt, NRC and generic short bi-phase frames ("XX").
//
// A frame is a lead-in pulse with a long gap, a start half-bit and bi-phase
// bits read least significant first. Its timing comes from the frame
// itself: the largest burst (the lead-in) is 18 units U, a half-bit 3U.
//
//   9 bits       Blaupunkt: OBC 7, device 2; prefix frame all ones
//   15/16 bits   NRC16/NRC17: OBC 8, device 7/8; prefix frame 2^n - 2
//   other >= 8   "XX" with the bits in hex
//
// Blaupunkt and NRC remotes send the prefix frame before the command frames;
// after a prefix the command frame that follows is decoded, the identical
// command frames after it are counted and the preemption is extended over
// them, so that no weaker test reports them separately.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr float kLeadInUnits = 18;              // lead-in burst, in units U
constexpr int kMinBursts = 6, kMaxBursts = 20;  // frame length screen
constexpr int kMaxPreemptLevel = 1;  // declines under stronger preemption
constexpr int kPendingLevel = 2;     // preemption requested with a report
constexpr int kMinBits = 8;
constexpr int kBlaupunktBits = 9;
constexpr int kBlaupunktPrefix = 511;  // nine ones
constexpr int kNrcShortBits = 15, kNrcLongBits = 16;
constexpr int kNrcNameCut = 5;  // "NRC16" / "NRC17"

bool screen(const Signal& s) {
  const FrameView f = s.view();
  return f.gap() >= f.burst().max1 && f[1] > f.burst().max2 &&
         f.length() >= kMinBursts && f.length() <= kMaxBursts &&
         s.nPreemptLevel <= kMaxPreemptLevel &&
         f.burst().max1 <= 4 * f.burst().min1;
}

// The stepper's windows in units U of the frame's lead-in: half-bits of
// 2 .. 4U, doubles of 5 .. 7U, dropouts up to 0.5U.
PhaseWindows windowsOf(const Signal& s) {
  const float U = s.sBurst.max1 / kLeadInUnits;
  PhaseWindows w;
  w.minHalf = w.minNext = 2 * U;
  w.split = w.maxNext = 4 * U;
  w.minLong = 5 * U;
  w.maxLong = 7 * U;
  w.maxDropout = 0.5f * U;
  return w;
}

// Decodes the frame's bits from duration 3 to its trailing gap.
bool decodeFrame(Signal& s) {
  s.cleanup();
  const PhaseWindows w = windowsOf(s);
  if (s.pFrame[2] > w.split) return false;  // start half-bit must be single
  s.pBit = s.pFrame + 3;
  s.nPhase = 1;
  while (s.pBit < s.pFrameEnd)
    if (!s.phaseBit(w)) return false;
  return s.nBit >= kMinBits;
}

// After a command frame: counts it and the identical frames after it,
// stretching the pending preemption over them. Returns the count.
int countCommands(Signal& s, int count, int value) {
  int i = 0;
  do {
    s.out.pendingSpan = static_cast<int>((s.pBit - s.pFrame) / 2);
    ++i;
  } while (s.moreBlaupunkt(count) == value);
  return i;
}

void setCount(Signal& s, int i) {
  if (i > 1) s.out.misc.setF("(%d)", i);
}

void blaupunkt(Signal& s) {
  int value = static_cast<int>(s.getLsb(0, kBlaupunktBits));
  s.out.name.set("Blaupunkt{body}");
  if (value == kBlaupunktPrefix) {
    int l = s.moreBlaupunkt(kBlaupunktBits);
    if (l < 0 || l == kBlaupunktPrefix) {
      s.out.name.set("Blaupunkt{prefix}");
      return;
    }
    value = l;
    setCount(s, countCommands(s, kBlaupunktBits, l));
    s.out.name.set("Blaupunkt");
  }
  int g = value & 0x7F, h = value >> 7;  // OBC bits 0-6, device bits 7-8
  s.out.setObc(g);
  s.out.setDevice(h);
  s.out.setHex(0, (s.msb(g, 8) >> 1) + 128);
}

void nrc(Signal& s, int n) {
  int value = static_cast<int>(s.getLsb(0, n));
  int prefix = (1 << n) - 2;  // every bit but bit 0 set
  s.out.name.setF("NRC%d{body}", n + 1);
  if (value == prefix) {
    int m = s.moreBlaupunkt(n);
    if (m < 0 || m == prefix) {
      s.out.name.cut(kNrcNameCut);
      s.out.name.append("{prefix}");
      return;
    }
    s.out.name.cut(kNrcNameCut);
    value = m;
    setCount(s, countCommands(s, n, m));
  }
  s.out.setObc(value & 0xFF);   // bits 0-7
  s.out.setDevice(value >> 8);  // bits 8 to n-1
}

// Any other length: the whole bit string as one hexadecimal number.
void genericXX(Signal& s) {
  s.out.name.set("XX");
  s.out.setDevice(s.nBit);
  s.out.misc.clear();  // decodeFrame leaves at least one byte
  for (int k = ((s.nBit + 7) >> 3) - 1; k >= 0; --k)
    s.out.misc.appendF("%02X", s.cBits[k]);
}

// Whether screen declines every frame of the start of s from the one
// ending with burst `last` on, by the lead-in's off against the second
// longest burst or by the longest burst against the shortest: the longest
// bursts only grow with the frame and the shortest only falls.
bool screenFailsForGood(const Signal& s, const float* last, float) {
  const setBurst::Extremes b = setBurst::extremesOf(s.pFrame, last);
  return !(s.pFrame[1] > b.max2) || !(b.max1 <= 4 * b.min1);
}

}  // namespace

// Needs of tryXX: the frame length, trailing gap and preemption of screen,
// and its bounds of the lead-in and of the burst lengths.
const Signal::FrameNeeds Signal::needsXX = Signal::FrameNeeds()
                                               .bursts(kMinBursts, kMaxBursts)
                                               .gapOverLongestBurst()
                                               .preemptAtMost(kMaxPreemptLevel)
                                               .lasting(screenFailsForGood);

void Signal::tryXX() {
  if (!screen(*this) || !decodeFrame(*this)) return;
  if (nBit == kBlaupunktBits || nBit == kNrcShortBits || nBit == kNrcLongBits) {
    out.requestPreemption(kPendingLevel, nFrameL);
    if (nBit == kBlaupunktBits)
      blaupunkt(*this);
    else
      nrc(*this, nBit);
    return;
  }
  genericXX(*this);
}

// Decodes the frame that follows the one ending at pBit (its trailing gap),
// with the windows of the frame under test, and returns its `count` bits,
// leaving pBit on the off after it; -1 with pBit unchanged when no such frame
// follows. Every look-up stays inside the stored durations: the lead-in must
// start before the second copy of the repeat part, and the bits may run at most
// to its end.
int Signal::moreBlaupunkt(int count) {
  float* gap = pBit;
  if (gap + 3 >= pRepeat2) return -1;
  const PhaseWindows w = windowsOf(*this);
  float leadOn = gap[1], leadGap = gap[2], firstOn = gap[3];
  if (!(leadGap > sBurst.max2 && leadGap <= sBurst.max1) || leadOn > w.split ||
      firstOn > w.split)
    return -1;
  cleanup();
  pBit = gap + 4;
  nPhase = 1;
  // The frame end still lies behind the cursor, so the stepper bridges no
  // dropout and takes no early end inside the following frame.
  while (nBit < count) {
    if (pBit >= pEnd || !phaseBit(w)) {
      pBit = gap;
      return -1;
    }
  }
  if ((pBit - pDuration) % 2 == 0) ++pBit;  // on to the off after it
  if (pBit < pEnd && *pBit < sBurst.max1) {
    pBit = gap;
    return -1;
  }
  return static_cast<int>(getLsb(0, count));
}

}  // namespace vespin
