// SPDX-License-Identifier: GPL-2.0-or-later
// Q1: a 24-bit code of unnamed origin. After a lead-in of about 6 units,
// twelve bursts of 4 to 7 units each carry two bits; decodings are named
// after their three bytes ("?1-..").
#include <cmath>

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kBursts = 14;
constexpr double kLeadUnits = 6;  // lead-in burst, in units u
constexpr double kMaxBurstUnits = 6.6;
constexpr double kMinDataUnits = 3.55;
constexpr double kMaxOn2Units = 2.5;
constexpr double kMaxOnUnits = 4.5;
constexpr int kSymbols = 12;

}  // namespace

// Needs of tryQ1: its length, and a framing of two longest bursts, so a
// trailing gap of one at least.
const Signal::FrameNeeds Signal::needsQ1 =
    Signal::FrameNeeds().length(kBursts).gapOverLongestBurst();

void Signal::tryQ1() {
  const FrameView f = view();
  if (f.length() != kBursts || f.on().max2 >= f[0] ||
      !f.framed(2 * f.burst().max1))
    return;
  double u = (static_cast<double>(f[0]) + f[1]) / kLeadUnits;
  if (f.burst().max1 > kMaxBurstUnits * u) u = f.burst().max1 / 7.0;
  if (f.burst().min1 < kMinDataUnits * u || f.on().max2 > kMaxOn2Units * u ||
      f.on().max1 > kMaxOnUnits * u)
    return;
  cleanup();
  for (int b = 1; b <= kSymbols; ++b) {
    double burst = static_cast<double>(f[2 * b]) + f[2 * b + 1];
    // Quarter units above 3.375 u: a whole unit count n>>2 of 4..7 units is
    // accepted when the burst lies within 0.375 u of it.
    int n = static_cast<int>(std::floor(burst * 4 / u - 13.5));
    if ((n & 3) == 0 || n < 0 || (n >> 2) > 3) return;
    cBits[nBit >> 3] |= (n >> 2) << (nBit & 7);
    nBit += 2;
  }
  out.name.setF("?1-%02X-%02X-%02X", cBits[0], cBits[1], cBits[2]);
  out.setDevice(cBits[0]);
  out.setSubDevice(getLsb(14, 2));
  out.setObc(getLsb(8, 6));
  out.misc.setF("C=%X", getLsb(16, 4) ^ getLsb(8, 4));
}

}  // namespace vespin
