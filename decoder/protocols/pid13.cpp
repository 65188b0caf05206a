// SPDX-License-Identifier: GPL-2.0-or-later
// pid-0013: a start pulse of one bit time, then seven run-length bits; the
// trailing zeros merge into the gap after the frame.
#include <cstring>

#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kMaxBursts = 5;
constexpr double kMinBitTime = 900;  // start pulse, us
constexpr double kMaxBitTime = 1200;
constexpr int kBits = 7;

// Number of significant bits of a byte (0 for 0).
int significantBits(unsigned v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

}  // namespace

// Needs of tryPid13: its longest frame, the range of its start pulse, and a
// framing gap as long as the frame.
const Signal::FrameNeeds Signal::needsPid13 =
    Signal::FrameNeeds()
        .bursts(0, kMaxBursts)
        .firstOnWithin(kMinBitTime, kMaxBitTime)
        .framedOverFrame();

void Signal::tryPid13() {
  if (nFrameL > kMaxBursts || pFrame[0] < kMinBitTime ||
      pFrame[0] > kMaxBitTime || !framed(total))
    return;
  rawScale = 1 / pFrame[0];
  rawOnBias = 0.4f;
  rawOffBias = 0.2f;
  rawMaxFrac = 0.6f;
  cleanup();
  pBit = pFrame + 1;
  if (!decodeRaw(kBits) || pBit < pFrameEnd) return;
  // The zero bits that the trailing gap absorbed must fit in the gaps too.
  // The bound is summed in double, so that a gap of exactly the frame plus
  // the absorbed bit times is not lost to float rounding.
  int z = kBits - significantBits(cBits[0]);
  double absorbed =
      (z - static_cast<double>(rawOffBias)) / static_cast<double>(rawScale);
  if (!framed(static_cast<float>(total + absorbed))) return;
  std::strcpy(pProtocol, "pid-0013");
  *pOBC = getLsb(1, 6);
}

}  // namespace vespin
