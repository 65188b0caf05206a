// SPDX-License-Identifier: GPL-2.0-or-later
// 16-bit pulse-distance frames (17 bursts), tried in this order: Bose,
// G.I. Cable, Dish_Network, Mitsubishi, JVC and SIM2. A frame that is none
// of them and sits behind a burst shaped like the lead-in of a longer
// frame (the first half of a Samsung36 frame) gets no decoding at all;
// any other falls back to the generic result.
// Bounds are multiples of split (s), the shortest burst or the longest on.
#include "core/frame_view.h"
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
  s.out.setObc(s.msb(byteAt(s, 0), 8));
  s.out.setHex(0, s.out.obc());
  return true;
}

bool giCable(Signal& s) {
  const FrameView f = s.view();
  const int b0 = byteAt(s, 0), b1 = byteAt(s, 1);
  const double onMax = f.on().max1, sp = s.split;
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
  s.out.setObc(b0);
  s.out.setHex(0, s.msb(b0, 8));
  s.out.setDevice(b1 & 15);
  return true;
}

bool dishNetwork(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  const double bMin = f.burst().min1;
  if (!(bMin > 3 * f.on().max1 && 2 * bMin > f.burst().max1 && g.T < g.G &&
        g.G < 3.0 * f.off().max1))
    return false;
  // The gap in front is this code's lead-in: mark it so for the finishing
  // step, on the first decoding of a call.
  s.frameCountRead = true;  // differs in a look-ahead (rescan_memo.h)
  if (s.nFrames == 0 && gapbranch::hasBurstBefore(s)) s.pLead1 = f.first() - 2;
  s.out.frameKind = kKindLeadInOnce;
  s.out.name.set("Dish_Network");
  const int b0 = byteAt(s, 0);
  s.out.setHex(0, s.msb(255 - b0, 8));
  s.out.setDevice(31 - int(s.getLsb(11, 5)));
  s.out.setSubDevice(31 - int(s.getLsb(6, 5)));
  s.out.setObc(63 - s.msb(b0, 6));
  return true;
}

bool mitsubishi(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  if (!(f.burst().min1 > 2.8 * f.on().max1 && g.G > 4.0 * f.burst().max1 &&
        f.off().min1 > kMinMitsubishiOff))
    return false;
  s.out.name.set("Mitsubishi");
  s.out.setDevice(byteAt(s, 0));
  s.out.setObc(byteAt(s, 1));
  s.out.setHex(0, 255 - s.msb(s.out.obc(), 8));
  return true;
}

bool jvc(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  if (!(f.off().max1 < 5.0 * f.on().max1 && s.split < kMaxJvcSplit))
    return false;
  // The first frame has a lead-in; repeats follow without one.
  const bool lead = leadInSplit(s, 2.5, 13, 12, 2, 1);
  if (!lead && !(g.G > 4.0 * f.burst().max1)) return false;
  s.out.name.set("JVC");
  s.altForm = lead ? 1 : 0;
  s.out.frameKind = kKindLeadInOnce;
  s.out.setDevice(byteAt(s, 0));
  s.out.setObc(byteAt(s, 1));
  s.out.setHex(0, 255 - s.msb(s.out.obc(), 8));
  return true;
}

bool sim2(Signal& s) {
  const FrameView f = s.view();
  const double offMax = f.off().max1;
  if (!(f.on().max1 < kMaxSim2On && f.on().min1 > kMinSim2On &&
        offMax > 0.56 * f.burst().max1 && kMinSim2Off < offMax &&
        offMax < kMaxSim2Off))
    return false;
  s.out.name.set("SIM2");
  s.out.setDevice(byteAt(s, 0));
  s.out.setObc(byteAt(s, 1));
  return true;
}

// The frame's last burst (its stop pulse and trailing gap) as long as a
// burst in front of the frame: the 16 bits are the first half of a longer
// frame, which is reported from its own start.
bool firstHalfOfLongerFrame(Signal& s) {
  const float x = s.view().gapPtr()[-1] + s.view().gap();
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
