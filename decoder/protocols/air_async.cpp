// SPDX-License-Identifier: GPL-2.0-or-later
// AirAsync: asynchronous serial characters of a start bit, eight data bits
// and two stop bits at a fixed bit time of 735 to 945 us, found by the
// run-length search of async.cpp. The name lists every byte.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr double kAirFraming = 18480;             // us
constexpr double kAirMinLongOff = 1470;           // us
constexpr double kAirMaxOn = 8505;                // us
constexpr double kAirMinT = 735, kAirMaxT = 945;  // bit time range, us
constexpr int kAirCharBits = 11;                  // two stop bits
constexpr int kAirMinBits = 11;

}  // namespace

// Needs of tryAirAsync: its first check.
const Signal::FrameNeeds Signal::needsAirAsync =
    Signal::FrameNeeds().bursts(5).preemptAtMost(0).framed(kAirFraming);

void Signal::tryAirAsync() {
  const FrameView f = view();
  if (!f.framed(kAirFraming) || f.length() <= 4 || nPreemptLevel > 0) return;
  if (f.off().max1 < kAirMinLongOff || f.off().max1 > kAirFraming) return;
  if (f.on().max1 > kAirMaxOn) return;
  int n =
      decodeAsync(pFrame, 0, 0, kAirMinT, kAirMaxT, kAirCharBits, kAirMinBits);
  if (n == 0) return;

  out.name.setF("AirAsync%d-%02X", n, cBits[0]);
  for (int k = 1; k < n; ++k) out.name.appendF(".%02X", cBits[k]);
}

}  // namespace vespin
