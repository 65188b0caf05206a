// SPDX-License-Identifier: GPL-2.0-or-later
// Sejin: keyboards and pointers. A lead-in burst and 17 two-bit symbols
// coded by pulse position in slots of four 310 us units. Sejin-1 carries key
// codes, Sejin-2 pointer movement and buttons. A frame followed by an
// identical one is held back and counted; the run is reported once, at its
// last frame, dated from its first.
#include <climits>
#include <cmath>

#include "core/frame_view.h"
#include "core/rescan_memo.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr double kUnit = 310;  // us; a symbol is four units
constexpr int kMinBursts = 15;
constexpr double kMinTotal = 18000;  // us
constexpr double kMaxTotal = 26000;
constexpr double kMinGap = 3100;   // framing gap, 10 units
constexpr double kEndGap = 31000;  // gap around a key frame
constexpr double kMaxOn = 744;
constexpr double kMinOn = 155;
constexpr double kMinLead = 700;  // lead-in on and off, us
constexpr double kMaxLead = 1150;
constexpr int kFrameBits = 34;  // 17 symbols
constexpr int kMaxBits = 128;
constexpr int kHighCarrier = 44999;  // Hz; above: the 56 kHz form

// Frames held back because an identical frame followed, kept between the
// decoder calls of a thread.
thread_local int FC = 0;

// Reads (off, following on) pairs from p while p < stop, appending symbols
// to cBits. Returns false when the buffer would overflow. The unit count r
// is wide: a long run of negative durations may lower it without bound.
bool readSymbols(Signal& s, const float* p, const float* stop, long long r) {
  for (; p < stop; p += 2) {
    r += static_cast<long long>(
        std::trunc((static_cast<double>(p[0]) + p[1]) / kUnit + 0.5));
    while (2 * s.nBit < r) {
      if (s.nBit >= kMaxBits) return false;
      long long v = r - 2 * s.nBit - 1;
      if (v > 3) v = 3;
      s.cBits[s.nBit >> 3] |=
          static_cast<unsigned char>(v << (6 - (s.nBit & 7)));
      s.nBit += 2;
    }
  }
  return true;
}

bool validFirstFrame(Signal& s) {
  if (s.nBit != kFrameBits || s.getMsb(0, 2) != 3) return false;
  int sum = 0;
  for (int k = 0; k < 7; ++k) sum += s.getMsb(2 + 4 * k, 4);
  if (s.getMsb(30, 4) != (sum & 15)) return false;
  return s.getMsb(2, 1) == 1 || s.view().framed(kEndGap);
}

// True when the frame after the trailing gap repeats the first one.
bool repeated(Signal& s) {
  const FrameView f = s.view();
  const float* q = f.gapPtr() + 1;
  while (q < s.pRepeat2 && *q <= kMinGap) ++q;
  if (q > s.pRepeat2) q = s.pRepeat2;
  if (!readSymbols(s, f.gapPtr() + 2, q, 2 * s.nBit) || s.nBit != 68)
    return false;
  auto bit = [&](int i) { return s.getMsb(i, 1); };
  if (s.getMsb(0, 10) != s.getMsb(34, 10)) return false;
  if (bit(2) == 0 ? bit(10) != 0 : bit(10) != bit(44)) return false;
  if (s.getMsb(11, 19) != s.getMsb(45, 19)) return false;
  if (s.getMsb(31, 3) != s.getMsb(65, 3)) return false;
  if ((bit(30) ^ bit(64)) != (bit(10) ^ bit(44))) return false;
  return bit(36) == 1 || *q >= kEndGap;
}

void reportKeys(Signal& s, int e) {
  s.out.setDevice(s.getMsb(2, 8));
  s.out.setSubDevice(s.getMsb(11, 7));
  const int obc = s.getMsb(18, 8);
  s.out.setHex(0, obc);
  s.out.setObc(obc);
  s.out.name.set(s.view().freq() > kHighCarrier ? "Sejin-1-56" : "Sejin-1-38");
  s.out.misc.setF(s.getMsb(10, 1) ? "E=%d" : "E=%d, no end frame", e);
}

void reportPointer(Signal& s, int e) {
  int x = s.getMsb(10, 8), y = s.getMsb(18, 8);
  int dx = s.getMsb(10, 1) ? x - 256 : x;
  int dy = s.getMsb(18, 1) ? y - 256 : y;
  int low = x != 0 ? x : y;
  int obc = s.getMsb(8, 2);
  s.out.setObc(obc);
  s.out.setDevice(64 - s.getMsb(2, 6));
  int high = obc + (x != 0 ? 8 : 0) + (low != 0 ? 16 : 0);
  int rmobc = 256 * high + low;
  s.out.name.set(s.view().freq() > kHighCarrier ? "Sejin-2-56" : "Sejin-2-38");
  if (dx == 0 && dy == 0 && obc == 0)
    s.out.misc.setF("Btn up; E=%d, RMOBC=%d", e, rmobc);
  else if (dx == 0 && dy == 0)
    s.out.misc.setF("Btn down (OBC=Btn nbr); E=%d, RMOBC=%d", e, rmobc);
  else if (dx == 0 || dy == 0)
    s.out.misc.setF("delta = (%d,%d); E=%d, RMOBC=%d", dx, dy, e, rmobc);
  else
    s.out.misc.setF("delta = (%d,%d); E=%d, RMOBC unsupported", dx, dy, e);
}

}  // namespace

// Needs of trySejin: its first check.
const Signal::FrameNeeds Signal::needsSejin =
    Signal::FrameNeeds()
        .bursts(kMinBursts)
        .framed(kMinGap)
        .totalWithin(kMinTotal, kMaxTotal)
        .firstOnWithin(kMinLead, kMaxLead);

void Signal::trySejin() {
  const FrameView f = view();
  if (f.length() < kMinBursts || f.total() < kMinTotal ||
      f.total() > kMaxTotal || !f.framed(kMinGap) || f.on().max2 > kMaxOn ||
      f.on().min1 < kMinOn || f[0] < kMinLead || f[0] > kMaxLead ||
      f[1] < kMinLead || f[1] > kMaxLead)
    return;
  cleanup();
  if (!readSymbols(*this, f.first() + 1, f.gapPtr(), 0) ||
      !validFirstFrame(*this))
    return;
  if (repeated(*this)) {
    if (FC == 0) setzContext();
    if (FC < INT_MAX) ++FC;
    rescan::noteStaticWrite();
    return;
  }
  // The repeat check appended the next frame's symbols; only the first
  // frame's 34 bits are reported.
  int e = getMsb(26, 4);
  if (getMsb(2, 1) == 0)
    reportKeys(*this, e);
  else
    reportPointer(*this, e);
  // The report carries the frames held before it. Without any, it leaves
  // nFrames alone: when the finishing step counts this decoding as a copy,
  // nFrames is its running count of the frames seen so far.
  if (FC > 0) nFrames = FC;
  FC = 0;
  rescan::noteStaticWrite();
}

}  // namespace vespin
