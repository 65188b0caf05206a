// SPDX-License-Identifier: GPL-2.0-or-later
// pid-0003: 16 pulse-width bits in bursts of one size, LSB first; the
// second byte is the complement of the first, which carries the command.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kBits = 16;
constexpr double kMaxBurstSpread = 1.3;  // longest / shortest burst
constexpr double kMinOnSpread = 1.4;     // long on / short on, when distinct
constexpr int kPreemptLevel = 2;

}  // namespace

// Needs of trySingleBurstSize: its frame length and its burst spread, which
// the first burst bounds.
const Signal::FrameNeeds Signal::needsSingleBurstSize =
    Signal::FrameNeeds().length(kBits).longestBurstPerFirst(0, kMaxBurstSpread);

void Signal::trySingleBurstSize() {
  const FrameView f = view();
  const setOn& on = f.on();
  const setBurst& b = f.burst();
  if (f.length() != kBits || b.max1 > kMaxBurstSpread * b.min1) return;
  if (on.max1 > kMinOnSpread * on.min1)
    split = static_cast<float>((static_cast<double>(on.min1) + on.max1) * 0.5);
  else
    split = static_cast<float>((static_cast<double>(b.min1) + b.max1) * 0.25);

  cleanup();
  decodeX(kBits);
  if (cBits[0] + cBits[1] != 255) return;

  out.name.set("pid-0003");
  out.setObc(cBits[0]);
  out.setHex(0, msb(out.obc(), 8));
  out.requestPreemption(kPreemptLevel, kBits);
}

}  // namespace vespin
