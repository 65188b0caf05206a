// SPDX-License-Identifier: GPL-2.0-or-later
// RC5 family: plain RC5 (14 bits), RC5-7F (15 bits), the extended RC5x whose
// ninth bit follows a long separator, and RC5-like frames of other lengths.
//
// Bi-phase with a half-bit T of 889 us; a 1 is sent as space then mark. The
// first start bit is implied (its space is never sent), so decoding starts
// on the first mark with one bit already counted. Bits, in transmission
// order: 0 start, 1 field (0 adds 64 to the command), 2 toggle, 3-7 device,
// 8... command and further bits.

#include "core/frame_view.h"
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {

// The unit T, one half-bit, and the windows in multiples of it.
constexpr double kRc5Unit = 889;  // us
constexpr float kT = units(1, kRc5Unit);
constexpr float k0_3T = units(0.3, kRc5Unit);
constexpr float k0_5T = units(0.5, kRc5Unit);
constexpr float k1_3T = units(1.3, kRc5Unit);
constexpr float k1_4T = units(1.4, kRc5Unit);
constexpr float k1_55T = units(1.55, kRc5Unit);
constexpr float k2T = units(2, kRc5Unit);
constexpr float k2_4T = units(2.4, kRc5Unit);
constexpr float k4_5T = units(4.5, kRc5Unit);
constexpr float k5_5T = units(5.5, kRc5Unit);
constexpr float k6_5T = units(6.5, kRc5Unit);
constexpr float k10T = units(10, kRc5Unit);
constexpr float k20T = units(20, kRc5Unit);
constexpr float kMaxSpread = 300.0f;  // largest accepted deviation spread, us

// The windows as they were written in microseconds.
static_assert(kT == 889.0f && k0_3T == 266.7f && k0_5T == 444.5f &&
                  k1_3T == 1155.7f && k1_4T == 1244.6f && k1_55T == 1377.95f,
              "RC5 windows up to 1.55T");
static_assert(k2T == 1778.0f && k2_4T == 2133.6f && k4_5T == 4000.5f &&
                  k5_5T == 4889.5f && k6_5T == 5778.5f && k10T == 8890.0f &&
                  k20T == 17780.0f,
              "RC5 windows from 2T");

constexpr int kMinFrameBursts = 6;
constexpr int kSeparatorBit = 8;  // RC5x: the bit carried by the separator

// The RC5x bit-8 window: the half-bit after a 5T separator is a single.
constexpr float kMinSepCarry = k0_3T - kT;  // -622.3
constexpr float kMaxSepCarry = k1_3T - kT;  // 266.7

// A field read MSB first; wider fields keep their last 32 bits.
int field(Signal& s, int start, int count) {
  if (count > 32) {
    start += count - 32;
    count = 32;
  }
  return s.getMsb(start, count);
}

bool screen(const FrameView& f) {
  return f.length() >= kMinFrameBursts && f.total() >= k10T &&
         f.on().min1 >= k0_3T && f.on().max1 <= k2_4T && f.framed(k20T) &&
         f.maxDur() <= k6_5T && f.burst().max2 <= k4_5T && f[0] >= k0_5T;
}

// The stepper's windows: single half-bits 0.3 .. 1.3T plainly, 0.5 .. 1.4T
// with the carry; doubles up to 2.4T, from 1.55T with the carry.
constexpr Phase2Windows kWindows = {
    k0_3T,  kT,    k1_3T,   // min1T, nom1T, max1T
    k2T,    k2_4T,          // nom2T, max2T
    k0_5T,  kT,    k1_4T,   // minSum1T, nomSum1T, maxSum1T
    k1_55T, k2T,   k2_4T};  // minSum2T, nomSum2T, maxSum2T

void resetStepper(Signal& s) {
  s.minDev = 99999.0f;
  s.maxDev = -99999.0f;
  s.carry = 0.0f;
}

// The RC5x separator: a duration too long for a bit, seen right after bit
// 7. Its span (with the half-bit or carry before it) is 5T when bit 8 is 0
// and 6T when bit 8 is 1. Returns false when the frame is to be rejected.
bool separator(Signal& s) {
  if (s.nBit != kSeparatorBit) return false;
  // In phase 1 the stepper has stepped over a single half-bit and stands
  // on the long duration; otherwise it has not moved.
  double d = s.nPhase == 1 ? double(s.pBit[-1]) + s.pBit[0]
                           : double(s.pBit[0]) + s.carry;
  if (!inWindow(d, k4_5T, k6_5T)) return false;
  ++s.pBit;  // past the long duration; at most onto the trailing gap
  if (d > k5_5T) {
    s.cBits[kSeparatorBit >> 3] |= 1 << (kSeparatorBit & 7);
    s.nPhase = 1;
  } else {
    // Bit 8 is 0: the next duration is its first (single) half-bit. The
    // trailing gap never fits, so pBit stays within the frame.
    double c = double(s.pBit[0]) - kT;
    if (!inWindow(c, kMinSepCarry, kMaxSepCarry)) return false;
    s.carry = static_cast<float>(c);
    s.nPhase = 0;
    ++s.pBit;
  }
  ++s.nBit;
  return true;
}

// Decodes the frame's bits; returns false to reject. *extended tells
// whether the RC5x separator was seen.
bool decodeBits(Signal& s, bool* extended) {
  resetStepper(s);
  s.cleanup();
  s.nBit = 1;  // the first start bit is implied
  s.nPhase = 1;
  *extended = false;
  while (s.pBit < s.pFrameEnd) {
    if (s.nBit >= 128) return false;
    int r = s.phaseBit2(kWindows);
    if (r == 0) return false;
    if (r < 0) {
      if (!separator(s)) return false;
      *extended = true;
    }
    if (s.maxDev - s.minDev > kMaxSpread) return false;
  }
  return s.nBit >= kSeparatorBit;
}

// Lengths without a name of their own: "-<field bit>-<bits>?" and the
// fields that the length allows.
void otherLength(Signal& s, int fieldBit) {
  s.out.name.appendF("-%d-%d?", fieldBit, s.nBit);
  if (s.nBit <= kSeparatorBit) return;
  if (s.nBit <= 16) {
    *s.pOBC = field(s, 8, s.nBit - 8);
  } else {
    *s.pOBC = field(s, s.nBit - 8, 8);
    *s.pSubDevice = field(s, 8, s.nBit - 16);
  }
}

}  // namespace

// Needs of tryRC5: screen's frame length and framing gap.
const Signal::FrameNeeds Signal::needsRC5 =
    Signal::FrameNeeds().bursts(kMinFrameBursts).framed(k20T);

void Signal::tryRC5() {
  if (!screen(view())) return;
  bool extended = false;
  if (!decodeBits(*this, &extended)) return;

  makeMsb();
  int fieldBit = getMsb(1, 1);
  int fieldGain = fieldBit ? 0 : 64;  // a field bit of 0 is command + 64
  *pDevice = getMsb(3, 5);
  out.misc.setF("T=%d", getMsb(2, 1));
  *pOBC = getMsb(nBit - 6, 6) + fieldGain;

  if (extended) {
    out.name.set("RC5x");
    if (nBit == 20) {
      *pOBC &= 63;
      *pSubDevice = getMsb(8, 6) + fieldGain;
      return;
    }
    otherLength(*this, fieldBit);
    return;
  }
  if (nPreemptLevel > 2) return;  // a stronger decoding covers this frame
  out.name.set("RC5");
  if (nBit == 14) {
    // Byte 1 holds the command in bits 8-13 and zeros in 14-15.
    pHex[0] = (255 - getMsb(8, 8)) & 0xFC;
    pHex[1] = pHex[0] + 1;
    pHex[2] = pHex[0] + 2;
    return;
  }
  if (nBit == 15) {
    out.name.set("RC5-7F");
    if (nFrameFreq > 55000 && nFrameFreq <= 58999) out.name.append("-57");
    *pDevice += fieldGain;
    *pOBC = getMsb(8, 7);
    pHex[0] = 255 - *pOBC;
    return;
  }
  otherLength(*this, fieldBit);
}

}  // namespace vespin
