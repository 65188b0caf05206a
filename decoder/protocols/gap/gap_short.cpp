// SPDX-License-Identifier: GPL-2.0-or-later
// Short pulse-distance frames of 5, 6, 10, 11, 12 and 13 bits. These codes
// are told apart mostly by absolute timing (several use bursts of many
// milliseconds, some an unmodulated carrier) and by complement checks.
// Durations are microseconds.

#include "core/frame_view.h"
#include "core/signal.h"
#include "protocols/gap/gap_branch.h"

namespace vespin {

using gapbranch::byteAt;
using gapbranch::leadInSplit;

namespace {

constexpr int kKindViewstar = 2;  // GapFrame::K of a one-cluster 5-bit frame

// pid-0001: unmodulated 24 µs flashes in bursts of 9.3 or 13.5 ms, frames
// sent back to back behind a 21 ms lead-in off.
constexpr double kPid0001MaxOn = 1000;
constexpr double kPid0001MinBurst = 8300, kPid0001MaxBurst = 15000;
constexpr double kPid0001Low = 10300, kPid0001High = 12400;
constexpr double kPid0001MinLeadOff = 19000, kPid0001MaxLeadOff = 23000;
constexpr int kPid0001NextFrame = 12;  // F[12]: the first on of the next frame
constexpr int kPid0001PreemptLevel = 2, kPid0001PreemptSpan = 7;

constexpr double kJerroldMinOff = 6000;  // Archer's offs are shorter

// Viewstar: short pulses, bursts of 1.6 to 3.6 ms split at 2426.4 µs.
constexpr double kViewstarMaxOn = 387.55, kViewstarMinBurst = 1617.6;
constexpr double kViewstarSplit = 2426.4, kViewstarMaxBurst = 3639.6;
constexpr double kViewstarMinGap = 4000;

// pid-0004: flashes of a few µs in bursts below 0.5 ms.
constexpr double kPid0004MaxOn = 60, kPid0004MinBurst = 100;
constexpr double kPid0004MaxBurst = 500, kPid0004MinGap = 20000;

constexpr double kPid0083Border = 24000;  // short and long bursts, µs
constexpr double kAkaiMaxSplit = 2000;
constexpr double kMatsuiMaxShort = 1365, kMatsuiMinLong = 1470;

constexpr double kRecs80MaxBurst = 18000;

constexpr double kThomson7MinBurst = 1500;
constexpr double kLumagenMinBurst = 2000;
constexpr double kDishplayerMinBurst = 1605, kDishplayerMaxBurst = 2782;
constexpr FrameKind kDishplayerFrameKind = kKindLeadInOnce;

// More than half a carrier cycle is missing from the longest on, or more
// than 50 cycles fit in it.
bool unmodulatedOrDense(Signal& s) {
  const FrameView f = s.view();
  return s.unmodulated(f.on().max1) || f.freq() * double(f.on().max1) > 5e7;
}

bool pid0001(Signal& s) {
  const FrameView f = s.view();
  const setBurst& b = f.burst();
  if (!(f.on().max1 < kPid0001MaxOn && b.min1 > kPid0001MinBurst &&
        b.max1 < kPid0001MaxBurst &&
        (b.midLow < kPid0001Low || b.min1 > kPid0001High) &&
        (b.midHigh > kPid0001High || b.max1 < kPid0001Low)))
    return false;
  const float* lead = s.pLead1;
  if (!lead || !(lead[0] < kPid0001MaxOn) || !(kPid0001MinLeadOff < lead[1]) ||
      !(lead[1] < kPid0001MaxLeadOff) || !unmodulatedOrDense(s))
    return false;
  s.out.name.set("pid-0001");
  s.out.setObc(s.msb(byteAt(s, 0), 5));
  s.out.setHex(0, (31 - s.out.obc()) * 8);
  // Repeated unchanged right behind: keep weaker readings of the repeat
  // (Archer/Jerrold) quiet. The next frame goes to bits 5-9.
  if (s.checkDecodeX(kPid0001NextFrame, 5, float(kPid0001MinBurst),
                     float(kPid0001MaxBurst), float(kPid0001MaxOn)) &&
      s.getLsb(5, 5) == s.getLsb(0, 5)) {
    s.out.requestPreemption(kPid0001PreemptLevel, kPid0001PreemptSpan);
  }
  return true;
}

// Archer and Jerrold: unmodulated flashes in bursts of several ms. True
// when the test ends here (reported, or declined under preemption).
bool archerJerrold(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  const double bMin = f.burst().min1, bMax = f.burst().max1;
  if (!(bMin > 40 * f.on().max1 && 2 * bMin > bMax && g.G > 1.2 * bMax &&
        unmodulatedOrDense(s)))
    return false;
  if (s.nPreemptLevel > 1) return true;
  s.out.name.set(f.off().max1 > kJerroldMinOff ? "Jerrold" : "Archer");
  s.out.setObc(byteAt(s, 0));
  s.out.setHex(0, s.msb(byteAt(s, 0), 8));
  return true;
}

bool viewstar(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  const setBurst& b = f.burst();
  const double onMax = f.on().max1;
  if (g.K != kKindViewstar &&
      !(onMax < kViewstarMaxOn && onMax < 0.2 * b.min1 &&
        b.min1 > kViewstarMinBurst && b.midLow < kViewstarSplit &&
        kViewstarSplit < b.midHigh && b.max1 < kViewstarMaxBurst &&
        b.max1 < 1.8 * b.min1 && g.G > kViewstarMinGap))
    return false;
  s.out.name.set("Viewstar");
  s.out.setObc(byteAt(s, 0));
  s.out.setHex(0, s.msb(31 - byteAt(s, 0), 8));
  return true;
}

// pid-0083: every bit is a pair of bursts, long-short for 1 and
// short-long for 0, first pair most significant. False when a pair is
// neither.
bool pid0083(Signal& s) {
  int v = 0;
  for (int k = 0; k < 5; ++k) {
    const bool first = s.getBit(2 * k) != 0, second = s.getBit(2 * k + 1) != 0;
    if (first == second) return false;
    v = 2 * v + (first ? 1 : 0);
  }
  s.out.name.set("pid-0083");
  s.makeMsb();
  s.out.setObc(v);
  s.out.setHex(0, (31 - v) * 8);
  return true;
}

void akai(Signal& s) {
  s.out.name.set("Akai");
  s.out.setDevice(int(s.getLsb(0, 3)));
  s.out.setObc(int(s.getLsb(3, 7)));
  s.makeMsb();
  s.out.setHex(0, 255 - s.getMsb(2, 8));
}

void matsui(Signal& s) {
  const FrameView f = s.view();
  const setBurst& b = f.burst();
  s.out.name.set("Matsui");
  s.out.misc.setF("%.0f/%.0f-%.0f/%.0f-%.0f", double(f.on().max1),
                  double(b.min1), double(b.midLow), double(b.midHigh),
                  double(b.max1));
  s.out.setDevice(int(s.getLsb(0, 3)));
  s.out.setObc(int(s.getLsb(3, 7)));
}

// Pace MSS: two start bursts shorter than every data burst, a toggle bit,
// a device bit and an 8-bit command, most significant bit first.
bool paceMss(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  const setBurst& b = f.burst();
  const float* F = f.first();
  const double startMax = 6.0 / 7 * b.min3;
  if (!(g.G > 4.0 * b.max1 && b.min1 > 4.0 * f.on().max1 &&
        double(F[0]) + F[1] < startMax && double(F[2]) + F[3] < startMax))
    return false;
  // Only one data burst length: the data bits are all 0.
  if (b.max1 < 5.0 / 3 * b.min1) s.cBits[0] = s.cBits[1] = 0;
  s.makeMsb();
  s.out.name.set("Pace MSS");
  s.out.setDevice(s.getMsb(3, 1));
  s.out.setObc(s.getMsb(4, 8));
  s.out.misc.setF("T=%d", s.getMsb(2, 1));
  return true;
}

bool thomson7(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  const setBurst& b = f.burst();
  if (!(g.G > 3.5 * b.max1 && b.min1 > 3.5 * f.on().max1 &&
        b.midLow < 0.65 * b.midHigh && b.min1 > kThomson7MinBurst))
    return false;
  s.out.name.set("Thomson7");
  s.out.setDevice(int(s.getLsb(0, 4)));
  s.out.setObc(int(s.getLsb(5, 7)));
  s.out.misc.setF("T=%d", int(s.getLsb(4, 1)));
  s.out.setHex(0, s.msb(127 - s.out.obc(), 8));
  return true;
}

// G.I.4DTV: a 6-bit command, a 2-bit device and a 4-bit check nibble; a
// wrong nibble is reported in misc, the decoding stands.
bool gi4dtv(Signal& s) {
  const FrameView f = s.view();
  if (!leadInSplit(s, 28.0 / 15, 14.0 / 5, 2, 8.0 / 15, 1) ||
      !(f.burst().midHigh > 1.5 * f.burst().midLow))
    return false;
  const int x = byteAt(s, 0), y = byteAt(s, 1);
  const int k =
      (x << 4) ^ x ^ (x << 1) ^ (x >> 2) ^ (x >> 4) ^ (x >> 5) ^ (x >> 6);
  s.out.name.set("G.I.4DTV");
  s.out.setDevice(int(s.getLsb(6, 2)));
  s.out.setObc(int(s.getLsb(0, 6)));
  if (((k ^ (17 * y)) & 0x1E) != 0)
    s.out.misc.setF("C=%d expected %d", y, ((k >> 4) & 1) | (k & 0x0E));
  return true;
}

// Lumagen: a 4-bit device and an 8-bit command with odd parity, most
// significant bit first.
bool lumagen(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  const setBurst& b = f.burst();
  if (!(g.G > 1.5 * b.max1 && b.min1 > 49.0 / 130 * b.max1 &&
        b.midLow < 0.7 * b.midHigh && f.on().max1 < 0.1 * b.max1 &&
        b.min1 > kLumagenMinBurst && parity(s.getLsb(4, 8)) == 1))
    return false;
  s.makeMsb();
  s.out.name.set("Lumagen");
  s.out.setHex(0, s.getMsb(4, 8));
  s.out.setObc(s.out.hex(0) & 0x7F);
  s.out.setDevice(s.getMsb(0, 4));
  return true;
}

// pid-002A: a start and a stop burst longer than every data burst.
bool pid002A(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  const setBurst& b = f.burst();
  const double edge = double(f.on().max1) + b.max3;
  if (!(g.G > 8.0 * b.max1 && f[1] > edge && f.gapPtr()[-2] > edge))
    return false;
  s.out.name.set("pid-002A");
  s.out.setDevice(int(s.getLsb(1, 5)));
  s.out.setObc(int(s.getLsb(6, 6)));
  s.out.setHex(0, s.msb(63 - s.out.obc(), 8));
  s.out.misc.setF("%.0f/%.0f/%.0f/%.0f", double(f.on().max1), double(b.min1),
                  double(b.max3), double(b.max2));
  return true;
}

bool dishplayer(Signal& s, const GapFrame& g) {
  const FrameView f = s.view();
  const double bMin = f.burst().min1;
  if (!(g.G > g.T && bMin > 3 * f.on().max1 && kDishplayerMinBurst < bMin &&
        bMin < kDishplayerMaxBurst && bMin > 0.52 * f.burst().max1))
    return false;
  // The gap in front is this code's lead-in: mark it so for the finishing
  // step, on the first decoding of a call.
  s.frameCountRead = true;  // differs in a look-ahead (rescan_memo.h)
  if (s.nFrames == 0 && gapbranch::hasBurstBefore(s))
    s.pLead1 = s.view().first() - 2;
  s.out.frameKind = kDishplayerFrameKind;
  s.makeMsb();
  s.out.name.set("Dishplayer");
  s.out.setDevice(3 - s.getMsb(11, 2));
  s.out.setSubDevice(31 - s.getMsb(6, 5));
  s.out.setObc(63 - s.getMsb(0, 6));
  return true;
}

}  // namespace

bool Signal::gapBits5(const GapFrame& g) {
  if (!pid0001(*this) && !archerJerrold(*this, g)) viewstar(*this, g);
  return true;
}

bool Signal::gapBits6(const GapFrame& g) {
  const FrameView f = view();
  if (f.on().max1 < kPid0004MaxOn && f.burst().min1 > kPid0004MinBurst &&
      f.burst().max1 < kPid0004MaxBurst && g.G > kPid0004MinGap) {
    out.name.set("pid-0004");
    out.setObc(msb(cBits[0], 6));
    out.setHex(0, 255 - msb(cBits[0], 8));
  }
  return true;
}

bool Signal::gapBits10(const GapFrame& g) {
  const FrameView f = view();
  const setBurst& b = f.burst();
  const double bMin = b.min1, bMax = b.max1;
  // Two clearly separate burst lengths, less than 2.4 apart.
  const bool twoLengths = b.midHigh > 1.6 * b.midLow && bMax < 2.4 * bMin;
  if (bMin > 3.2 * f.on().max1 && twoLengths) {
    if (bMax > kPid0083Border && bMin < kPid0083Border && g.G > 2 * bMax &&
        pid0083(*this))
      return true;
    if (g.G > 3 * bMax && split < kAkaiMaxSplit) {
      akai(*this);
      return true;
    }
  }
  if (g.G > 5 * bMax && twoLengths && b.midLow < kMatsuiMaxShort &&
      b.midHigh > kMatsuiMinLong) {
    matsui(*this);
    return true;
  }
  if (g.G > 2 * bMax && twoLengths && (getLsb(5, 5) ^ 31) == getLsb(0, 5)) {
    out.name.set("?10");
    out.setObc(int(getLsb(0, 5)));
    return true;
  }
  return false;
}

// RECS80 and Velleman: a start bit, a toggle bit, a 3-bit device and a
// 6-bit command, most significant bit first.
bool Signal::gapBits11(const GapFrame& g) {
  const FrameView f = view();
  const double bMin = f.burst().min1, bMax = f.burst().max1;
  if (!(g.G > 2.6 * bMax && bMin > 7.0 / 15 * bMax && bMax < kRecs80MaxBurst))
    return false;
  const bool recs80 = bMin > 12 * f.on().max1;
  if (!recs80 && !(bMin > 5 * f.on().max1)) return false;
  makeMsb();
  out.name.set(recs80 ? "RECS80" : "Velleman");
  out.setDevice(getMsb(2, 3));
  out.setObc(getMsb(5, 6));
  out.setHex(0, (63 - out.obc()) * 4);
  const int t = getMsb(0, 2) ^ 2;
  if (recs80)
    out.misc.setF("T=%d (%.0f/%.0f/%.0f)", t, double(f.on().max1),
                  double(f.burst().midLow), double(f.burst().midHigh));
  else
    out.misc.setF("T=%d", t);
  return true;
}

bool Signal::gapBits12(const GapFrame& g) {
  return paceMss(*this, g) || thomson7(*this, g) || gi4dtv(*this) ||
         lumagen(*this, g);
}

bool Signal::gapBits13(const GapFrame& g) {
  return pid002A(*this, g) || dishplayer(*this, g);
}

}  // namespace vespin
