// SPDX-License-Identifier: GPL-2.0-or-later
// Lutron: 24 code bits in six groups of four, sent as a run-length stream
// after a long lead-in on. Leading ones merge into the lead-in and are not
// visible, so every visible length and count of hidden ones is tried. Each
// group carries three data bits (differentially coded) and odd parity.

#include "core/frame_view.h"
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {

constexpr int kMinBursts = 4;
constexpr int kMaxBursts = 10;
constexpr double kMinLead = 14000;  // lead-in on, us
constexpr double kMaxLead = 30000;
constexpr double kMinTotal = 59800;
constexpr double kMaxTotal = 80500;
constexpr double kMinDur = 2100;  // shortest on and off, us
constexpr int kCodeBits = 24;
constexpr int kMinVisible = 18;
constexpr int kDataBits = 18;
constexpr int kOutBit = 32;  // decoded bits are kept from bit 32 on
// Durations in bit times: an on counts k of them from k - 0.4 to k + 0.2,
// an off from k - 0.2 to k + 0.4.
constexpr RawRounding kRounding = {0.4f, 0.2f, 0.6f};

void putMsb(Signal& s, int pos, int v) {
  if (v) s.cBits[pos >> 3] |= 0x80 >> (pos & 7);
}

// Decodes the 24 code bits y into 18 data bits at kOutBit; false when a
// group parity or the final check fails.
bool decodeGroups(Signal& s, const int* y) {
  s.cBits[4] = s.cBits[5] = s.cBits[6] = 0;
  int z[kDataBits];
  for (int g = 0; g < kCodeBits / 4; ++g) {
    const int* b = y + 4 * g;
    if (((b[0] ^ b[1] ^ b[2] ^ b[3]) & 1) == 0) return false;
    z[3 * g] = b[0];
    z[3 * g + 1] = b[0] ^ b[1];
    z[3 * g + 2] = b[0] ^ b[1] ^ b[2];
  }
  int check = 0;
  for (int m = 0; m < kDataBits / 2; ++m) check ^= z[2 * m] * 2 + z[2 * m + 1];
  if (check != 0) return false;
  for (int l = 0; l < kDataBits; ++l) putMsb(s, kOutBit + l, z[l]);
  return true;
}

// Reads the frame as `visible` code bits; fills x and returns true when the
// run-length stream has that length.
bool readVisible(Signal& s, int visible, int* x) {
  const FrameView f = s.view();
  const float scale = static_cast<float>(visible / (f.total() - f[0]));
  s.cleanup();
  s.pBit = s.pFrame + 1;
  if (!s.decodeRaw(visible + 4, scale, kRounding) || s.pBit < f.gapPtr())
    return false;
  s.makeMsb();
  if (s.getMsb(visible - 1, 1) != 1 || s.getMsb(visible, 8) != 0) return false;
  for (int t = 0; t < kCodeBits; ++t) x[t] = s.getMsb(t, 1);
  return true;
}

}  // namespace

// Needs of tryLutron: the frame lengths, lead-in on and frame length in
// microseconds of its first check.
const Signal::FrameNeeds Signal::needsLutron =
    Signal::FrameNeeds()
        .bursts(kMinBursts, kMaxBursts)
        .totalWithin(kMinTotal, kMaxTotal)
        .firstOnWithin(kMinLead, kMaxLead);

void Signal::tryLutron() {
  const FrameView f = view();
  if (f.length() < kMinBursts || f.length() > kMaxBursts ||
      !inWindow(f[0], kMinLead, kMaxLead) ||
      !inWindow(f.total(), kMinTotal, kMaxTotal) || f.on().min1 < kMinDur ||
      f.off().min1 < kMinDur)
    return;
  int x[kCodeBits], y[kCodeBits];
  for (int i = kMinVisible; i <= kCodeBits; ++i) {
    if (!readVisible(*this, i, x)) continue;
    for (int j = 0; j <= kCodeBits - i; ++j) {
      for (int k = 0; k < kCodeBits; ++k) y[k] = k < j ? 1 : x[k - j];
      if (!decodeGroups(*this, y)) continue;
      out.name.set("Lutron");
      out.setDevice(getMsb(kOutBit, 8));
      out.setObc(getMsb(kOutBit + 8, 8));
      return;
    }
  }
}

}  // namespace vespin
