// SPDX-License-Identifier: GPL-2.0-or-later
// Sunfire: a lead-in burst with a long space, then 24 pulse-width bits:
// 12 bits (a 4-bit device and an 8-bit command, MSB first) followed by
// their complement.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kBursts = 25;  // lead-in and 24 bits
constexpr int kBits = 24;
constexpr unsigned kHalfMask = 4095;  // 12 bits

}  // namespace

// Needs of trySunfire: its length, and a framing of the longest burst.
const Signal::FrameNeeds Signal::needsSunfire =
    Signal::FrameNeeds().length(kBursts).gapOverLongestBurst();

void Signal::trySunfire() {
  const FrameView f = view();
  if (f.length() != kBursts || f[1] <= f.burst().max2) return;
  if (!f.framed(f.burst().max1)) return;

  cleanup();
  pBit += 2;  // past the lead-in
  split = f.burst().min1;
  decodeX(kBits);
  if (getLsb(0, 12) + getLsb(12, 12) != kHalfMask) return;

  makeMsb();
  out.name.set("Sunfire");
  out.setDevice(getMsb(0, 4));
  out.setObc(getMsb(4, 8));
}

}  // namespace vespin
