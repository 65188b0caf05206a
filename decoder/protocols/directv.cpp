// SPDX-License-Identifier: GPL-2.0-or-later
// DirecTV: a lead-in burst followed by eight bursts whose ons and offs are
// all bits (a long duration is a 1), 16 bits with a check nibble.

#include "core/frame_view.h"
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

// Needs of tryDirecTV: its frame length, and its data bursts against the
// lead-in burst (the second burst one of them).
const Signal::FrameNeeds Signal::needsDirecTV =
    Signal::FrameNeeds().length(kBursts).secondBurstPerFirst(0,
                                                             kMaxBurstOfLead);

void Signal::tryDirecTV() {
  const FrameView f = view();
  if (f.length() != kBursts) return;
  double lead = static_cast<double>(f[0]) + f[1];
  if (f.burst().max2 > kMaxBurstOfLead * lead ||
      f.on().max2 > kMaxOnOfLead * f[0] || !f.framed(f.on().max1))
    return;
  split = 0.75f * f.on().max2;
  if (1.5 * f.on().min1 > split) split = 1.5f * f.on().min1;
  cBits[0] = cBits[1] = 0;
  for (int e = 0; e < kBits; ++e)
    if (f[e + 2] > split) cBits[e >> 3] |= 0x80 >> (e & 7);
  int command = getMsb(4, 8);
  if (getMsb(12, 4) != checkNibble(command)) return;
  out.frameKind = kFrameKind;
  out.setDevice(getMsb(0, 4));
  out.setHex(0, command);
  out.setObc(command);
  out.name.set("DirecTV");
  // Bit 0 remembers whether the first frame the thread ever decoded had a
  // long gap; bits 1 and 2 give the carrier band of this frame.
  static thread_local int parm = f.gap() > kLongGap ? 1 : 0;
  rescan::noteStaticWrite();  // its first value, then its band bits
  int band = f.freq() > kHighCarrier ? 4 : f.freq() <= kLowCarrier ? 2 : 0;
  parm = (parm & 1) | band;
  out.misc.setF("Parm = %d", parm);
}

}  // namespace vespin
