// SPDX-License-Identifier: GPL-2.0-or-later
// GXB: a short start burst, then 13 pulse-width bits MSB first in bursts of
// about one size: a 4-bit device, an 8-bit command and an odd-parity bit
// over command and parity. Frames failing the parity are still reported,
// under a name that shows all 12 bits and the parity bit.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kBursts = 15;  // start burst, 13 bits, closing burst
constexpr int kBits = 13;
constexpr double kMinStep = 1.5;     // data bursts / start burst
constexpr double kMaxSpread = 1.25;  // longest / shortest data burst

bool shapeFits(const FrameView& f) {
  const setBurst& b = f.burst();
  if (f.length() != kBursts || b.min2 != b.midHigh) return false;
  if (b.min1 >= f.on().max1) return false;
  // The single shortest burst must be the first one.
  float first = static_cast<float>(static_cast<double>(f[0]) + f[1]);
  if (first != b.min1) return false;
  return b.midHigh >= kMinStep * b.min1 && b.max1 <= kMaxSpread * b.midHigh;
}

// Whether shapeFits declines the frame ending with burst `last` for its
// start burst, which must be the single shortest: when another burst is no
// longer, the second shortest is the shortest, which is the upper end of
// the widest gap only when every burst is of one length, and such a frame
// meets the step and spread bounds only at 0 us.
bool startNotSingleShortest(const Signal& s, const float* last, float) {
  const float first = setBurst::sumOf(s.pFrame);
  bool shorter = false, allZero = first == 0;
  for (const float* p = s.pFrame + 2; p < last; p += 2) {
    const float b = setBurst::sumOf(p);
    shorter = shorter || b <= first;
    allZero = allZero && b == 0;
  }
  return shorter && !allZero;
}

}  // namespace

// Needs of tryGXB: the frame length of shapeFits, its step from the start
// burst, the single shortest, to the data bursts (the second burst and the
// longest among them), and that the start burst is the single shortest.
const Signal::FrameNeeds Signal::needsGXB =
    Signal::FrameNeeds()
        .length(kBursts)
        .longestBurstPerFirst(kMinStep, 0)
        .secondBurstPerFirst(kMinStep, 0)
        .checked(startNotSingleShortest);

void Signal::tryGXB() {
  if (!shapeFits(view())) return;
  split = static_cast<float>(0.5 * sBurst.midHigh);
  cleanup();
  pBit += 2;  // past the start burst
  decodeX(kBits);
  makeMsb();

  out.setDevice(getMsb(0, 4));
  out.setObc(getMsb(4, 8));
  if (parity(static_cast<unsigned>(getMsb(4, 9))) == 1)
    out.name.set("GXB");
  else
    out.name.setF("GXB-%03X.%d", getMsb(0, 12), getMsb(12, 1));
}

}  // namespace vespin
