// SPDX-License-Identifier: GPL-2.0-or-later
// Grundig16: eight symbols of two bits each. Every symbol period (about
// 3.5 ms) holds one or two pulses; where the first off ends inside the period
// tells the symbol, quantised on a grid of 289 us.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr double kMinGap = 5000;     // trailing gap, us
constexpr double kMinTotal = 29800;  // frame length window, us
constexpr double kMaxTotal = 35800;
constexpr int kMinBursts = 10;
constexpr int kMaxBursts = 18;
constexpr double kGrid = 289;        // off-length quantum, us
constexpr double kGridRound = 144;   // half a quantum, for rounding
constexpr double kMinPeriod = 3000;  // symbol period window, us
constexpr double kMaxPeriod = 4161;
constexpr int kBits = 16;
constexpr int kMaxFreq30 = 32999;  // carriers up to this are the 30 kHz form

// Bit pair of a symbol by its quantised off length, or -1.
int symbolBits(int k) {
  switch (k) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 1;
    case 8:
      return 0;
    default:
      return -1;
  }
}

void putMsbBit(Signal& s, int pos, int v) {
  if (v) s.cBits[pos >> 3] |= 0x80 >> (pos & 7);
}

}  // namespace

// Needs of tryGrundig16: its first check.
const Signal::FrameNeeds Signal::needsGrundig16 =
    Signal::FrameNeeds()
        .bursts(kMinBursts, kMaxBursts)
        .gap(kMinGap)
        .totalWithin(kMinTotal, kMaxTotal);

void Signal::tryGrundig16() {
  const FrameView f = view();
  if (f.gap() < kMinGap || f.total() < kMinTotal || f.total() > kMaxTotal ||
      f.length() < kMinBursts || f.length() > kMaxBursts)
    return;
  cleanup();
  const float* p = f.first() + 3;  // the off of the second burst
  while (nBit < kBits) {
    double w = static_cast<double>(p[0]) + p[1];
    int k = static_cast<int>((p[0] + kGridRound) * (1.0 / kGrid));
    int bits = symbolBits(k);
    if (bits < 0) return;
    putMsbBit(*this, nBit, bits >> 1);
    putMsbBit(*this, nBit + 1, bits & 1);
    if (k != 8) {  // the symbol holds a second pulse
      p += 2;
      w += static_cast<double>(p[0]) + p[1];
    }
    p += 2;
    if (p > f.gapPtr() || w < kMinPeriod || w > kMaxPeriod) return;
    nBit += 2;
  }
  if (p != f.gapPtr()) return;
  out.name.set("Grundig16");
  if (f.freq() <= kMaxFreq30) out.name.append("-30");
  out.setDevice(getMsb(9, 7));
  out.setObc(getMsb(1, 8));
  int x = getMsb(2, 8);
  out.setHex(0, (x & 0x55) * 2 + ((x ^ (x >> 1)) & 0x55));
  out.misc.setF("T=%d", getMsb(0, 1));
}

}  // namespace vespin
