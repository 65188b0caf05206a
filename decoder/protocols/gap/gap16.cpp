// SPDX-License-Identifier: GPL-2.0-or-later
// 16-bit pulse-distance frames (17 bursts), tried in this order: Bose,
// G.I. Cable, Dish_Network, Mitsubishi, JVC and SIM2. A frame that is none
// of them and sits behind a burst shaped like the lead-in of a longer
// frame (the first half of a Samsung36 frame) gets no decoding at all;
// any other falls back to the generic result.
// Bounds are multiples of split (s), the shortest burst or the longest on.
#include "core/signal.h"
#include "core/timing.h"
#include "protocols/gap/gap_branch.h"
#include "protocols/gap/gap_util.h"

namespace vespin {

using gapbranch::byteAt;
using gapbranch::leadInSplit;

namespace {

constexpr int kGiCableDitto = 2;           // lead-in burst and stop burst
constexpr double kMinMitsubishiOff = 750;  // µs
constexpr double kMaxJvcSplit = 2200;      // µs; JVC bursts 1050 / 2100
// SIM2 sends 1200 µs pulses and a long off of about 2800 µs.
constexpr double kMaxSim2On = 1500, kMinSim2On = 960;
constexpr double kMinSim2Off = 2300, kMaxSim2Off = 3500;

bool bose(Signal& s) {
  if (byteAt(s, 0) != 255 - byteAt(s, 1)) return false;
  if (!leadInSplit(s, 1, 2, 1, 0.8, 1)) return false;
  s.out.name.set("Bose");
  *s.pOBC = s.msb(byteAt(s, 0), 8);
  *s.pHex = *s.pOBC;
  return true;
}

bool giCable(Signal& s) {
  const int b0 = byteAt(s, 0), b1 = byteAt(s, 1);
  const double onMax = s.sOn.max1, sp = s.split;
  if (((b0 + b1 + (b0 >> 4) + (b1 >> 4)) & 15) != 0) return false;  // checksum
  if (!(sp > 5 * onMax)) return false;
  if (!leadInSplit(s, 378.0 / 155, 702.0 / 155, 468.0 / 155, 126.0 / 155, 1))
    return false;
  s.out.name.set("G.I. Cable");
  int n = gaputil::absorbDittos(s, kGiCableDitto, [&](const float* P) {
    return P[1] > 5 * onMax && P[2] < sp && sp < 2.0 * P[2] &&
           P[3] < 1.5 * onMax && P[4] > 5.0 * P[1];
  });
  if (n == 0) s.out.name.append("{1}");
  *s.pOBC = b0;
  *s.pHex = s.msb(b0, 8);
  *s.pDevice = b1 & 15;
  return true;
}

bool dishNetwork(Signal& s, const GapFrame& g) {
  const double bMin = s.sBurst.min1;
  if (!(bMin > 3 * s.sOn.max1 && 2 * bMin > s.sBurst.max1 && g.T < g.G &&
        g.G < 3.0 * s.sOff.max1))
    return false;
  // The gap in front is this code's lead-in: mark it so for the finishing
  // step, on the first decoding of a call.
  s.frameCountRead = true;  // differs in a look-ahead (rescan_memo.h)
  if (s.nFrames == 0 && gapbranch::hasBurstBefore(s)) s.pLead1 = s.pFrame - 2;
  s.out.frameKind = kKindLeadInOnce;
  s.out.name.set("Dish_Network");
  const int b0 = byteAt(s, 0);
  *s.pHex = s.msb(255 - b0, 8);
  *s.pDevice = 31 - int(s.getLsb(11, 5));
  *s.pSubDevice = 31 - int(s.getLsb(6, 5));
  *s.pOBC = 63 - s.msb(b0, 6);
  return true;
}

bool mitsubishi(Signal& s, const GapFrame& g) {
  if (!(s.sBurst.min1 > 2.8 * s.sOn.max1 && g.G > 4.0 * s.sBurst.max1 &&
        s.sOff.min1 > kMinMitsubishiOff))
    return false;
  s.out.name.set("Mitsubishi");
  *s.pDevice = byteAt(s, 0);
  *s.pOBC = byteAt(s, 1);
  *s.pHex = 255 - s.msb(*s.pOBC, 8);
  return true;
}

bool jvc(Signal& s, const GapFrame& g) {
  if (!(s.sOff.max1 < 5.0 * s.sOn.max1 && s.split < kMaxJvcSplit)) return false;
  // The first frame has a lead-in; repeats follow without one.
  const bool lead = leadInSplit(s, 2.5, 13, 12, 2, 1);
  if (!lead && !(g.G > 4.0 * s.sBurst.max1)) return false;
  s.out.name.set("JVC");
  s.altForm = lead ? 1 : 0;
  s.out.frameKind = kKindLeadInOnce;
  *s.pDevice = byteAt(s, 0);
  *s.pOBC = byteAt(s, 1);
  *s.pHex = 255 - s.msb(*s.pOBC, 8);
  return true;
}

bool sim2(Signal& s) {
  const double offMax = s.sOff.max1;
  if (!(s.sOn.max1 < kMaxSim2On && s.sOn.min1 > kMinSim2On &&
        offMax > 0.56 * s.sBurst.max1 && kMinSim2Off < offMax &&
        offMax < kMaxSim2Off))
    return false;
  s.out.name.set("SIM2");
  *s.pDevice = byteAt(s, 0);
  *s.pOBC = byteAt(s, 1);
  return true;
}

// The frame's last burst (its stop pulse and trailing gap) as long as a
// burst in front of the frame: the 16 bits are the first half of a longer
// frame, which is reported from its own start.
bool firstHalfOfLongerFrame(Signal& s) {
  const float x = s.pFrameEnd[-1] + s.pFrameEnd[0];
  const double xd = x;
  return s.lead_in(units(0.7, xd), units(2.34, xd), units(1.17, xd),
                   units(0.63, xd), -x) != 0;
}

}  // namespace

bool Signal::gapBits16(const GapFrame& g) {
  if (bose(*this) || giCable(*this) || dishNetwork(*this, g) ||
      mitsubishi(*this, g) || jvc(*this, g) || sim2(*this))
    return true;
  return firstHalfOfLongerFrame(*this);
}

}  // namespace vespin
