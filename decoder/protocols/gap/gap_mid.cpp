// SPDX-License-Identifier: GPL-2.0-or-later
// Pulse-distance frames of 17, 19, 20, 22, 37 and 40 bits, one small
// branch per length. The 17- and 37-bit codes are recognised by the
// lead-in kind K that the gap test found (with its split); the others check
// their lead-in here. Lead-in bounds are multiples of split (s).

#include "core/frame_view.h"
#include "core/signal.h"
#include "core/timing.h"
#include "protocols/gap/gap_branch.h"

namespace vespin {

using gapbranch::leadInSplit;

namespace {

// Lead-in kinds (GapFrame::K).
constexpr int kKindProton = 1;
constexpr int kKindKonka = 4;
constexpr int kKindFeelux = 8;
constexpr int kKindSamsung36 = 16;

constexpr double kPanasonicOldMargin = -3000;  // µs

}  // namespace

bool Signal::gapBits17(const GapFrame& g) {
  switch (g.K) {
    case kKindProton:  // bit 8 is the separator burst between the bytes
      out.name.set("Proton");
      out.setDevice(cBits[0]);
      out.setObc(int(getLsb(9, 8)));
      out.setHex(0, 255 - msb(out.obc(), 8));
      return true;
    case kKindKonka:
      out.name.set("Konka");
      out.setDevice(msb(cBits[0], 8));
      out.setHex(0, msb(cBits[1], 8));
      out.setObc(out.hex(0));
      return true;
    case kKindFeelux:
      if (cBits[0] + cBits[1] != 255) return false;
      out.name.set("Feelux");
      out.setHex(0, msb(cBits[0], 8));
      out.setObc(out.hex(0));
      return true;
    default:
      return false;
  }
}

// Metz19: a toggle bit, a 3-bit device and its complement, a 6-bit command
// and its complement, behind a lead-in longer than any data burst.
bool Signal::gapBits19(const GapFrame&) {
  const FrameView f = view();
  if (!pLead1 || !(pLead1[0] > 1.5 * f.on().max1) ||
      !(pLead1[1] > f.off().max1))
    return false;
  const unsigned a = getLsb(1, 3), b = getLsb(7, 6);
  if ((getLsb(4, 3) ^ a) != 7 || (getLsb(13, 6) ^ b) != 63) return false;
  out.name.set("Metz19");
  out.setDevice(msb(int(a), 8) >> 5);  // the 3 bits reversed
  out.setObc(msb(int(b), 8) >> 2);     // the 6 bits reversed
  out.misc.setF("T=%d", getBit(0) ? 1 : 0);
  out.setHex(0, out.obc());
  return true;
}

bool Signal::gapBits20(const GapFrame&) {
  if (!leadInSplit(*this, 28.0 / 15, 32.0 / 5, 16.0 / 5, 28.0 / 15, 1))
    return false;
  out.name.set("Samsung20");
  out.setDevice(int(getLsb(0, 6)));
  out.setSubDevice(int(getLsb(6, 6)));
  out.setObc(int(getLsb(12, 8)));
  out.setHex(0, msb(out.obc(), 8));
  return true;
}

// Panasonic_Old: a 5-bit device, a 6-bit command, then both complemented.
bool Signal::gapBits22(const GapFrame&) {
  const double sp = split;
  if (!lead_in(units(8.0 / 5, sp), units(52.0 / 15, sp), units(2, sp),
               units(4.0 / 5, sp), float(kPanasonicOldMargin)))
    return false;
  const unsigned d = getLsb(0, 5), f = getLsb(5, 6);
  if (31 - getLsb(11, 5) != d || 63 - getLsb(16, 6) != f) return false;
  out.name.set("Panasonic_Old");
  out.setDevice(int(d));
  out.setObc(int(f));
  const int r = msb(int(f), 8);
  out.setHex(0, r + 3);
  out.setHex(1, r + 2);
  out.setHex(2, r + 1);
  return true;
}

// Samsung36: device and sub-device bytes, a separator burst (bit 16), a
// 4-bit field, the command and its complement.
bool Signal::gapBits37(const GapFrame& g) {
  if (g.K != kKindSamsung36 || getLsb(21, 8) + getLsb(29, 8) != 255)
    return false;
  out.name.set("Samsung36");
  out.setDevice(cBits[0]);
  out.setSubDevice(cBits[1]);
  out.setObc(int(getLsb(21, 8)));
  out.setHex(0, msb(out.obc(), 8));
  out.misc.setF("E=%d", int(getLsb(17, 4)));
  // Its 16-bit first half must not be read on its own.
  out.requestPreemption(1, view().length());
  return true;
}

// IODATA: four 7-bit fields, the command and a check nibble; every 40-bit
// frame behind a lead-in is reported.
bool Signal::gapBits40(const GapFrame&) {
  if (!pLead1) return false;
  const int f = int(getLsb(28, 8)), a = int(getLsb(0, 7)),
            b = int(getLsb(21, 7));
  const int n = (int(getLsb(36, 4)) ^ (f >> 4) ^ f) & 15;
  if (a == 0 && b == 0)
    out.name.setF("IODATA%d", n);
  else
    out.name.setF("IODATA%d-%d-%d", n, a, b);
  out.setDevice(int(getLsb(7, 7)));
  out.setSubDevice(int(getLsb(14, 7)));
  out.setObc(f);
  out.setHex(0, msb(f, 8));
  return true;
}

}  // namespace vespin
