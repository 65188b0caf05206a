// SPDX-License-Identifier: GPL-2.0-or-later
// DirecTV: a lead-in burst followed by eight bursts whose ons and offs are
// all bits (a long duration is a 1), 16 bits with a check nibble.

#include "core/rescan_memo.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kBursts = 10;
constexpr int kBits = 16;
constexpr double kMaxBurstOfLead = 0.66;  // data burst vs lead-in burst
constexpr double kMaxOnOfLead = 0.75;     // data on vs lead-in on
constexpr double kLongGap = 20000;        // us; sets bit 0 of the parameter
constexpr int kHighCarrier = 48000;       // Hz; above: parameter bit 2
constexpr int kLowCarrier = 39000;        // Hz; up to: parameter bit 1
constexpr FrameKind kFrameKind = kKindTimingForm;  // the parameter tells it

// The check nibble the command byte f calls for.
int checkNibble(int f) {
  return (f - (f >> 2) - 13 * (f >> 6) - 7 * (f >> 4)) & 15;
}

}  // namespace

// Needs of tryDirecTV: its frame length.
const Signal::FrameNeeds Signal::needsDirecTV =
    Signal::FrameNeeds().length(kBursts);

void Signal::tryDirecTV() {
  if (nFrameL != kBursts) return;
  double lead = static_cast<double>(pFrame[0]) + pFrame[1];
  if (sBurst.max2 > kMaxBurstOfLead * lead ||
      sOn.max2 > kMaxOnOfLead * pFrame[0] || !framed(sOn.max1))
    return;
  split = 0.75f * sOn.max2;
  if (1.5 * sOn.min1 > split) split = 1.5f * sOn.min1;
  cBits[0] = cBits[1] = 0;
  for (int e = 0; e < kBits; ++e)
    if (pFrame[e + 2] > split) cBits[e >> 3] |= 0x80 >> (e & 7);
  int f = getMsb(4, 8);
  if (getMsb(12, 4) != checkNibble(f)) return;
  out.frameKind = kFrameKind;
  *pDevice = getMsb(0, 4);
  *pOBC = pHex[0] = f;
  out.name.set("DirecTV");
  // Bit 0 remembers whether the first frame the thread ever decoded had a
  // long gap; bits 1 and 2 give the carrier band of this frame.
  static thread_local int parm = *pFrameEnd > kLongGap ? 1 : 0;
  rescan::noteStaticWrite();  // its first value, then its band bits
  int band = nFrameFreq > kHighCarrier ? 4 : nFrameFreq <= kLowCarrier ? 2 : 0;
  parm = (parm & 1) | band;
  out.misc.setF("Parm = %d", parm);
}

}  // namespace vespin
