// SPDX-License-Identifier: GPL-2.0-or-later
// NEC family of the gap test: a lead-in burst, data bits sent LSB first as
// pulse distances, a stop pulse, and while a key is held either full copies
// or short ditto frames that carry no data.
//
// 32 bits: Anthem, Tivo and Apple (recognised by their bytes), then NEC
// (device, sub-device or device complement, command, command complement),
// NECx (a shorter lead-in, dittos that repeat the first device bit) and
// Pioneer (NEC at 40 kHz). 42 bits: Aiwa. 48 bits: 48-NEC, tried before the
// Kaseikyo family.
//
// Durations are microseconds; O is the frame's longest interior off (the
// long bit off), s the split between short and long bursts.

#include "core/signal.h"
#include "core/timing.h"
#include "protocols/gap/gap_branch.h"
#include "protocols/gap/gap_util.h"

namespace vespin {

namespace {

using gapbranch::byteAt;

// Frames with a trailing gap up to this (µs) and no ditto are not NECx.
constexpr double kNecxMinGap = 40000;
// Carrier window of Pioneer, in Hz (exclusive).
constexpr int kPioneerMinFreq = 39700;
constexpr int kPioneerMaxFreq = 41000;

// Anthem: a command byte and check byte that add up to 36.
bool anthem(Signal& s) {
  if (!s.pLead1 || (byteAt(s, 2) + byteAt(s, 3)) % 256 != 36) return false;
  s.out.name.set("Anthem");
  *s.pDevice = byteAt(s, 0);
  *s.pSubDevice = byteAt(s, 1);
  *s.pOBC = byteAt(s, 2);
  return true;
}

// Tivo: NEC device 0x85 / 0x30, the low nibble of byte 3 names the unit.
bool tivo(Signal& s) {
  const int b2 = byteAt(s, 2), b3 = byteAt(s, 3);
  if (!s.pLead1 || byteAt(s, 0) != 0x85 || byteAt(s, 1) != 0x30 ||
      (b2 ^ b3) <= 0xEF)
    return false;
  s.out.name.set("Tivo");
  *s.pDevice = byteAt(s, 0);
  *s.pSubDevice = byteAt(s, 1);
  *s.pOBC = b2;
  s.pHex[0] = s.msb(255 - b2, 8);
  s.out.name.appendF(" unit=%d", b3 & 15);
  return true;
}

// Apple: vendor bytes 0xEE or 0xE0 and 0x87, odd parity over bytes 2 and 3
// (the command in the upper seven bits of byte 2, the pairing id in byte
// 3). The name stays plain "Apple" for both vendor bytes: neither marks a
// pairing frame by itself, the pairing id is reported in misc.
bool apple(Signal& s) {
  const int b0 = byteAt(s, 0), b2 = byteAt(s, 2), b3 = byteAt(s, 3);
  if (!s.pLead1 || (b0 != 0xEE && b0 != 0xE0) || byteAt(s, 1) != 0x87 ||
      parity(unsigned(b2 | (b3 << 8))) == 0)
    return false;
  s.out.name.set("Apple");
  *s.pDevice = b0;
  *s.pSubDevice = byteAt(s, 1);
  *s.pOBC = b2 >> 1;
  s.pHex[0] = s.msb(255 - b2, 8);
  s.out.misc.setF("PairID=%d", b3);
  return true;
}

// The NEC name suffix from how byte 3 relates to the command byte: its
// complement, the complement of 7 bits only ("-y1", "-y2", "-y3"), or an
// unrelated byte ("-f16", reported in misc).
void necSuffix(Signal& s) {
  const int b3 = byteAt(s, 3);
  switch (byteAt(s, 2) ^ b3) {
    case 0xFF:
      s.pSuffix = "";
      break;
    case 0x7F:
      s.pSuffix = "-y1";
      break;
    case 0xFE:
      s.pSuffix = "-y2";
      break;
    case 0x7E:
      s.pSuffix = "-y3";
      break;
    default:
      s.pSuffix = "-f16";
      s.out.misc.setF("OBC2=%d", b3);
      break;
  }
}

// NEC ditto: a lead-in of a long on and an off between one and two long bit
// offs, a stop pulse, then a gap of more than twice the ditto's on.
bool necDitto(const float* P, double O, double s) {
  return P[1] > (5.0 * P[2]) / 4 && O < P[2] && P[2] < 2 * O && P[3] < s &&
         P[4] > 2.0 * P[1];
}

// NECx: a lead-in whose on and off are about equal (together 2.1 .. 6.4
// split); its dittos are that lead-in, one bit that is the complement of
// the frame's first bit, and a stop pulse. True when the name got its NECx
// ending.
bool necx(Signal& s, const GapFrame& g) {
  const float sp = s.split;
  if (!s.lead_in(units(32.0 / 15, sp), units(32.0 / 5, sp), units(16.0 / 5, sp),
                 units(32.0 / 15, sp), sp))
    return false;
  const double O = s.sOff.max1;
  // The ditto's bit off: short after a first bit of 1, long after a 0.
  const double Q = float((byteAt(s, 0) & 1) ? 0.25 * O : 0.75 * O);
  int dittos = gaputil::absorbDittos(s, 3, [&](const float* P) {
    double lead = double(P[1]) + P[2];
    return 4 * O < lead && lead < 6 * O && P[2] > 2 * O && P[3] < sp &&
           Q < P[4] && P[4] < 2 * Q && P[5] < sp && P[6] > 4.0 * P[2];
  });
  if (dittos > 0) {
    s.out.name.append("x1");
    s.out.name.append(s.pSuffix);
    return true;
  }
  if (g.gap > kNecxMinGap) {
    s.out.name.append("x");
    return true;
  }
  return false;
}

// Plain NEC: with dittos NEC1 plus the suffix; without, Pioneer at 40 kHz.
void nec(Signal& s) {
  const double O = s.sOff.max1, sp = s.split;
  int dittos = gaputil::absorbDittos(
      s, 2, [&](const float* P) { return necDitto(P, O, sp); });
  if (dittos > 0) {
    s.out.name.append("1");
    s.out.name.append(s.pSuffix);
  } else if (s.nFrameFreq > kPioneerMinFreq && s.nFrameFreq < kPioneerMaxFreq) {
    s.out.name.set("Pioneer");
  }
}

}  // namespace

bool Signal::gapBits32(const GapFrame& g) {
  if (anthem(*this) || tivo(*this) || apple(*this)) return true;
  pSuffix = "";
  if (!pLead1) return false;
  necSuffix(*this);
  out.name.set("NEC");
  nDittos = 0;
  if (!necx(*this, g)) nec(*this);
  const int b0 = cBits[0], b1 = cBits[1];
  *pDevice = b0;
  if (b0 + b1 != 255) *pSubDevice = b1;  // else the device's complement
  *pOBC = cBits[2];
  pHex[0] = msb(cBits[3], 8);
  return true;
}

// Aiwa: 8-bit device and 5-bit sub-device, their complements, command and
// its complement; dittos are a repeated lead-in with a stop pulse.
bool Signal::gapBits42(const GapFrame&) {
  if (!pLead1) return false;
  const int D = cBits[0];
  const int S = int(getLsb(8, 5)), F = int(getLsb(26, 8));
  if (int(getLsb(13, 8)) != 255 - D || int(getLsb(21, 5)) != 31 - S ||
      int(getLsb(34, 8)) != 255 - F)
    return false;
  out.name.set("Aiwa");
  *pDevice = D;
  *pSubDevice = S;
  *pOBC = F;
  pHex[0] = msb(F, 8);
  const double O = sOff.max1, sp = split;
  int dittos = gaputil::absorbDittos(*this, 2, [&](const float* P) {
    return P[1] > (5.0 * P[2]) / 4 && 2 * O < P[2] && P[2] < 4 * O &&
           P[3] < sp && P[4] > 4.0 * P[1];
  });
  if (dittos == 0) nDittos = -1;  // declared non-repeating
  return true;
}

namespace gaputil {

// 48-NEC: device, sub-device, command and its complement, and a second
// byte pair with its complement, reported in misc.
bool gapNec48(Signal& s, const GapFrame&) {
  const int b2 = s.cBits[2], b4 = s.cBits[4];
  if (s.cBits[3] != 255 - b2 || s.cBits[5] != 255 - b4 || !s.pLead1)
    return false;
  s.out.name.set("48-NEC");
  const double O = s.sOff.max1, sp = s.split;
  float p1, p2, p3;
  // Followed by something that begins like a ditto: name it NEC1-style.
  if (afterGap(s, 1, p1) && afterGap(s, 2, p2) && afterGap(s, 3, p3) &&
      p1 > p2 && O < p2 && p2 < 2 * O && p3 < sp)
    s.out.name.append("1");
  *s.pDevice = s.cBits[0];
  *s.pSubDevice = s.cBits[1];
  *s.pOBC = b2;
  s.pHex[0] = s.msb(255 - b2, 8);
  absorbDittos(s, 2, [&](const float* P) { return necDitto(P, O, sp); });
  s.out.misc.setF("E=%d", b4);
  return true;
}

}  // namespace gaputil

}  // namespace vespin
