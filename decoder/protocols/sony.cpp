// SPDX-License-Identifier: GPL-2.0-or-later
// Sony: a lead-in burst of four units (2400 us mark, 600 us space) and 7, 12,
// 15 or 20 pulse-width bits, LSB first, with a unit of 600 us: a 1 is a
// 1200 us mark, a 0 a 600 us mark, each followed by a 600 us space. The
// 12-, 15- and 20-bit forms carry a 7-bit command and then the device (and
// for 20 bits an 8-bit extension); the 8-bit form carries a command only.
#include <algorithm>

#include "core/frame_view.h"
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {

constexpr double kSonyUnit = 600;  // us
// A data burst is 3 units or less, with a tenth to spare.
constexpr double kMaxDataBurst = units(3.3, kSonyUnit);
constexpr double kMaxLead8 = units(5.5, kSonyUnit);  // lead-in, 8-bit form
constexpr double kMaxShortLead = 2350;  // us; longest burst without a lead-in
// Shortest burst of a uniform frame, and the split between its 0 and 1.
constexpr double kMinUniformBurst = units(1.5, kSonyUnit);
constexpr float kUniformSplit = units(2.5, kSonyUnit);

// The bounds as they were written in microseconds.
static_assert(kMaxDataBurst == 1980 && kMaxLead8 == 3300 &&
                  kMinUniformBurst == 900 && kUniformSplit == 1500,
              "Sony bounds");
constexpr double kLastOnScale = 1 / 0.532;  // last on to a whole burst
constexpr int kPreemptLevel = 2;
constexpr double kMinFramingPerDur = 1.5;  // smallest framing of any length

// Gap needed around the frame, by frame length; 0 for other lengths.
double framingGap(const FrameView& f) {
  double leadOff = f[1];
  double wide = std::max(6.0 * leadOff, kMinFramingPerDur * f.maxDur());
  switch (f.length()) {
    case 9:
      if (f.burst().max2 >= kMaxDataBurst || f.burst().max1 >= kMaxLead8)
        return 0;
      return wide;
    case 13:
      return 7.0 * f.maxDur();
    case 16:
      return wide;
    case 21:
      return 2.0 * f.maxDur();
    default:
      return 0;
  }
}

// Picks the short/long border of the data bursts into s.split; false when
// the burst sizes do not fit the pulse-width form.
bool findSplit(Signal& s) {
  const FrameView f = s.view();
  double hi = f.burst().max2;
  double lo = f.burst().min1;
  double lead = static_cast<double>(f[0]) + f[1];
  if (lead > hi) {  // the lead-in is the one longest burst
    if (lo <= f.burst().max1 * (1 / 3.0)) return false;
  } else {
    if (lead < f.burst().min2) lo = f.burst().min2;  // lead-in is the shortest
    hi = f.burst().max1;
    if (hi >= kMaxShortLead) return false;
  }
  if (lo <= hi * (5 / 9.0)) return false;
  if (1.6 * f.off().min1 <= f.off().max1) return false;
  s.split = static_cast<float>(hi * (5 / 6.0));
  if (lo > s.split) {  // all data bursts of one kind
    if (lead <= kMaxDataBurst || hi >= kMaxDataBurst || lo <= kMinUniformBurst)
      return false;
    s.split = kUniformSplit;
  }
  return true;
}

}  // namespace

// Needs of trySony: the frame lengths framingGap knows, and its smallest
// framing (1.5 longest durations, so at least 1.5 longest offs).
const Signal::FrameNeeds Signal::needsSony =
    Signal::FrameNeeds()
        .length(9)
        .length(13)
        .length(16)
        .length(21)
        .framedOverLongestOff(kMinFramingPerDur);

void Signal::trySony() {
  double gap = framingGap(view());
  if (gap <= 0 || !framed(static_cast<float>(gap))) return;
  if (!findSplit(*this)) return;

  cleanup();
  pBit += 2;  // past the lead-in
  decodeX2(nFrameL - 2);
  // The last burst's off is the trailing gap: judge it by its on alone.
  float lastOn = pFrame[2 * (nFrameL - 1)];
  if (lastOn * kLastOnScale > split) cBits[nBit >> 3] |= 1 << (nBit & 7);
  ++nBit;

  out.name.setF("Sony%d", nFrameL - 1);
  if (nFrameL == 9) {
    *pOBC = static_cast<int>(getLsb(0, 8));
    return;
  }
  out.requestPreemption(kPreemptLevel, nFrameL);
  *pOBC = static_cast<int>(getLsb(0, 7));
  pHex[0] = msb(*pOBC, 8);
  if (nFrameL == 21) {
    *pDevice = static_cast<int>(getLsb(7, 5));
    *pSubDevice = static_cast<int>(getLsb(12, 8));
  } else {
    *pDevice = static_cast<int>(getLsb(7, nFrameL - 8));
    pHex[1] = pHex[0] + 1;
  }
}

}  // namespace vespin
