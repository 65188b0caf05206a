// SPDX-License-Identifier: GPL-2.0-or-later
// F12: 12 pulse-width bits, LSB first, in bursts of one size: a 3-bit
// device, a sub-device bit and an 8-bit command. A 1 has a long mark and a
// short space, a 0 the reverse.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kBits = 12;
constexpr double kFramingScale = 16.0;  // framing gap / longest duration
constexpr double kMaxSpread = 1.15;     // longest / shortest burst
constexpr double kSplitScale = 0.4;     // split / shortest burst

}  // namespace

// Needs of tryF12: its length, and a framing of kFramingScale longest
// durations, so at least as many longest offs.
const Signal::FrameNeeds Signal::needsF12 =
    Signal::FrameNeeds().length(kBits).framedOverLongestOff(kFramingScale);

void Signal::tryF12() {
  const FrameView f = view();
  if (f.length() != kBits ||
      !f.framed(static_cast<float>(kFramingScale * f.maxDur())))
    return;
  if (f.burst().max1 > kMaxSpread * f.burst().min1) return;
  split = static_cast<float>(kSplitScale * f.burst().min1);

  cleanup();
  for (int i = 0; i < kBits; ++i) {
    if (f[2 * i] > split) {
      // Only the last burst, whose space is the trailing gap, may be long
      // in both halves.
      if (f[2 * i + 1] > split && i < kBits - 1) return;
      cBits[i >> 3] |= 1 << (i & 7);
    }
  }
  nBit = kBits;

  out.name.set("F12");
  out.setDevice(static_cast<int>(getLsb(0, 3)));
  out.setSubDevice(static_cast<int>(getLsb(3, 1)));
  out.setObc(static_cast<int>(getLsb(4, 8)));
}

}  // namespace vespin
