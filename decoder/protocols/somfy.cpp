// SPDX-License-Identifier: GPL-2.0-or-later
// Somfy: a long lead-in burst, then nine bits in which a long burst carries
// its bit in whether its on outlasts its off and two short bursts together
// make a 1; a 4-bit check closes the frame.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kMinBursts = 10;
constexpr int kMaxBursts = 19;
constexpr double kLeadFactor = 1.6;  // lead-in vs longest data burst
constexpr double kMinRest = 7.0;     // frame after the lead-in, in M
constexpr double kMaxRest = 8.7;
constexpr int kLastBit = 8;

void setBit(Signal& s, int pos) { s.cBits[pos >> 3] |= 1 << (pos & 7); }

// Reads the nine bits; returns false when the frame is not Somfy-shaped.
bool readBits(Signal& s) {
  const FrameView f = s.view();
  const double m = f.burst().max2;
  s.cBits[0] = s.cBits[1] = 0;
  s.pBit = s.pFrame + 2;
  s.nBit = 0;
  for (;;) {
    const float* p = s.pBit;
    if (p >= f.gapPtr()) return false;  // ran past the frame
    bool last = p + 1 == f.gapPtr();
    float d = p[0] + p[1];
    if (1.6 * d > m) {  // long burst
      if (last) {
        if (s.nBit != kLastBit) return false;
        if (2.1 * p[0] > m) setBit(s, kLastBit);
        return true;
      }
      if (p[0] > p[1]) setBit(s, s.nBit);
      s.pBit += 2;
    } else {  // short burst: pairs with the next one
      s.pBit += 2;
      p = s.pBit;
      if (p > f.gapPtr()) return false;
      d = d + p[0];
      if (p + 1 == f.gapPtr()) {
        if (s.nBit != kLastBit || m > 2.1 * d || d > m) return false;
        setBit(s, kLastBit);
        return true;
      }
      d = d + p[1];
      if (m > 1.3 * d || 0.8 * d > m || p[1] > 0.5 * d) return false;
      setBit(s, s.nBit);
      s.pBit += 2;
    }
    if (++s.nBit == kLastBit + 1) return false;
  }
}

// Whether trySomfy declines every frame of the start of s from the one
// ending with burst `last` on by its lead-in, which must be kLeadFactor
// times the second longest burst: that only grows with the frame.
bool leadInFailsForGood(const Signal& s, const float* last, float) {
  const float lead = s.pFrame[0] + s.pFrame[1];
  const double m = setBurst::extremesOf(s.pFrame, last).max2;
  return lead < kLeadFactor * m;
}

}  // namespace

// Needs of trySomfy: its frame lengths, a trailing gap no shorter than the
// longest burst, and its lead-in against the other bursts.
const Signal::FrameNeeds Signal::needsSomfy =
    Signal::FrameNeeds()
        .bursts(kMinBursts, kMaxBursts)
        .gapOverLongestBurst()
        .lasting(leadInFailsForGood);

void Signal::trySomfy() {
  const FrameView f = view();
  if (f.length() < kMinBursts || f.length() > kMaxBursts) return;
  float lead = f[0] + f[1];
  double m = f.burst().max2;
  double rest = f.total() - lead;
  if (lead < kLeadFactor * m || f.gap() < f.burst().max1 ||
      rest < kMinRest * m || rest > kMaxRest * m)
    return;
  if (!readBits(*this)) return;
  unsigned u = getLsb(0, 2), w = getLsb(2, 3);
  if (getLsb(5, 4) != ((4 * u + w + 3) & 15)) return;
  out.name.set("Somfy");
  out.setObc(u);
  out.setDevice(w);
}

}  // namespace vespin
