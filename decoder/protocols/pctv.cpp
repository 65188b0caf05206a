// SPDX-License-Identifier: GPL-2.0-or-later
// PCTV: a run-length code of 29 bit times; every on is a run of ones and
// every off a run of zeros.

#include "core/frame_view.h"
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {

constexpr int kMaxBursts = 10;
constexpr double kMinTotal = 22464;  // 29 bit times of 774.6 us, -3%
constexpr double kMaxTotal = 25792;
constexpr double kBitTimes = 29;
constexpr double kMaxLeadOn = 2.3 / 29;  // lead-in on vs frame
constexpr int kBits = 19;
// Durations in bit times: an on counts k of them from k - 0.5 to k + 0.25,
// an off from k - 0.25 to k + 0.5.
constexpr RawRounding kRounding = {0.5f, 0.25f, 0.75f};

}  // namespace

// Needs of tryPCTV: its longest frame and the frame length in
// microseconds of its first check.
const Signal::FrameNeeds Signal::needsPCTV =
    Signal::FrameNeeds()
        .bursts(0, kMaxBursts)
        .totalWithin(kMinTotal, kMaxTotal);

void Signal::tryPCTV() {
  const FrameView f = view();
  if (f.length() > kMaxBursts || !inWindow(f.total(), kMinTotal, kMaxTotal))
    return;
  double lead = static_cast<double>(f[0]) + f[1];
  if (f[0] > f.total() * kMaxLeadOn || f.total() < 2.8 * lead ||
      f.total() > 3.0 * lead)
    return;
  const float scale = static_cast<float>(kBitTimes / f.total());
  cleanup();
  pBit = pFrame + 2;
  if (!decodeRaw(kBits, scale, kRounding) || pBit != f.gapPtr()) return;
  if (cBits[2] < 6) return;  // bits 17 and 18 are both set
  out.name.set("PCTV");
  out.setDevice(getLsb(1, 8));
  out.setObc(getLsb(9, 8));
  out.misc.setF("h=%02X %02X", msb(out.device(), 8), msb(out.obc(), 8));
}

}  // namespace vespin
