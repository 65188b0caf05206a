// SPDX-License-Identifier: GPL-2.0-or-later
// pid-0013: a start pulse of one bit time, then seven run-length bits; the
// trailing zeros merge into the gap after the frame.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kMaxBursts = 5;
constexpr double kMinBitTime = 900;  // start pulse, us
constexpr double kMaxBitTime = 1200;
constexpr int kBits = 7;
// Durations in start-pulse times: an on counts k of them from k - 0.4 to
// k + 0.2, an off from k - 0.2 to k + 0.4.
constexpr RawRounding kRounding = {0.4f, 0.2f, 0.6f};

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
  const FrameView f = view();
  if (f.length() > kMaxBursts || f[0] < kMinBitTime || f[0] > kMaxBitTime ||
      !f.framed(f.total()))
    return;
  const float scale = 1 / f[0];
  cleanup();
  pBit = pFrame + 1;
  if (!decodeRaw(kBits, scale, kRounding) || pBit < f.gapPtr()) return;
  // The zero bits that the trailing gap absorbed must fit in the gaps too.
  // The bound is summed in double, so that a gap of exactly the frame plus
  // the absorbed bit times is not lost to float rounding.
  int z = kBits - significantBits(cBits[0]);
  double absorbed =
      (z - static_cast<double>(kRounding.offBias)) / static_cast<double>(scale);
  if (!f.framed(static_cast<float>(f.total() + absorbed))) return;
  out.name.set("pid-0013");
  out.setObc(getLsb(1, 6));
}

}  // namespace vespin
