// SPDX-License-Identifier: GPL-2.0-or-later
// Kaseikyo family of the gap test: 48- and 56-bit frames behind a lead-in,
// sent LSB first: two vendor bytes, a check nibble (the low nibble of byte
// 2 is the XOR of the vendor nibbles), then vendor-specific fields, usually
// closed by a parity byte. The member is named from the vendor bytes; a
// vendor without a member of its own is reported under a name built from
// them. 48-bit frames are tried as 48-NEC first.

#include "core/signal.h"
#include "core/timing.h"
#include "protocols/gap/gap_util.h"

namespace vespin {

namespace {

// Vendor bytes (byte 0, byte 1) of the named members.
struct Vendor {
  int b0, b1;
};
constexpr Vendor kPanasonic{0x02, 0x20};
constexpr Vendor kJvc{0x03, 0x01};
constexpr Vendor kDenon{0x54, 0x32};
constexpr Vendor kFujitsu{0x14, 0x63};
constexpr Vendor kSharp{0xAA, 0x5A};
constexpr Vendor kTeac{0x43, 0x53};
constexpr Vendor kMitsubishi{0x23, 0xCB};

// The frame's bytes and the values the members are told apart by.
struct Frame {
  int b[7];
  int w;  // high nibble of byte 2
  int v;  // XOR of the bytes after byte 2
  bool is(const Vendor& x) const { return b[0] == x.b0 && b[1] == x.b1; }
  // The high nibble of byte 2 is the XOR of the nibbles of v.
  bool nibbleParity() const { return (((v >> 4) ^ v ^ w) & 15) == 0; }
};

// Lead-in (1.3 .. 4.8 split, on at most 3.2 split, off at least 1.07
// split) and vendor check nibble; false when the frame is not Kaseikyo.
bool entry(Signal& s, int bytes, Frame& f) {
  const float sp = s.split;
  if (!s.lead_in(units(4.0 / 3, sp), units(24.0 / 5, sp), units(16.0 / 5, sp),
                 units(16.0 / 15, sp), sp))
    return false;
  for (int j = 0; j < 7; ++j) f.b[j] = j < bytes ? s.cBits[j] : 0;
  const int u = f.b[0] ^ f.b[1];
  if (((u ^ (u >> 4) ^ f.b[2]) & 15) != 0) return false;
  f.w = f.b[2] >> 4;
  f.v = 0;
  for (int j = 3; j < bytes; ++j) f.v ^= f.b[j];
  return true;
}

// A sub-device of kUnset is not written (the output keeps its -1).
constexpr int kUnset = -1;

void writeNumbers(Signal& s, int device, int subDevice, int obc) {
  *s.pDevice = device;
  if (subDevice != kUnset) *s.pSubDevice = subDevice;
  *s.pOBC = obc;
}

void report(Signal& s, const char* name, int device, int subDevice, int obc) {
  s.out.name.set(name);
  writeNumbers(s, device, subDevice, obc);
}

// Hex of a command byte: its complement in reversed bit order.
int hexOf(Signal& s, int command) { return s.msb(255 - command, 8); }

// Teac-K: byte 5 is the plain sum of the nibbles of byte 2 (high) to 4.
bool teacCheck(const Frame& f) {
  return f.b[5] ==
         f.w + (f.b[3] & 15) + (f.b[3] >> 4) + (f.b[4] & 15) + (f.b[4] >> 4);
}

// Mitsubishi-K: the nibbles from byte 3 (high) to byte 5 add up to 15
// modulo 16.
bool mitsubishiCheck(const Frame& f) {
  return (((f.b[3] >> 4) + (f.b[4] & 15) + (f.b[4] >> 4) + (f.b[5] & 15) +
           (f.b[5] >> 4)) &
          15) == 15;
}

// Teac-K dittos: a lead-in of a long on and an off between one and two
// long bit offs, a stop pulse and a gap of more than four times that on.
void teacDittos(Signal& s) {
  const double O = s.sOff.max1, sp = s.split;
  int dittos = gaputil::absorbDittos(s, 2, [&](const float* P) {
    return P[1] > 0.5 * P[2] && O < P[2] && P[2] < 2 * O && P[3] < sp &&
           P[4] > 4.0 * P[1];
  });
  if (dittos == 0) s.nDittos = -1;  // declared non-repeating
}

// Members with whole-byte parity (byte 2 = v).
bool byteParityMember48(Signal& s, const Frame& f) {
  const int* b = f.b;
  if (b[2] != f.v) return false;
  if (f.is(kPanasonic) || f.is(kJvc)) {
    report(s, f.is(kPanasonic) ? "Panasonic" : "JVC-48", b[2], b[3], b[4]);
  } else if (f.is(kDenon)) {
    report(s, "Denon-K", f.w, b[3] & 15, int(s.getLsb(28, 12)));
  } else {
    return false;
  }
  s.pHex[0] = hexOf(s, b[4]);
  return true;
}

// Members with checks of their own.
bool otherMember48(Signal& s, const Frame& f) {
  const int* b = f.b;
  if (f.is(kFujitsu)) {
    report(s, "Fujitsu", b[3], b[4] != b[3] ? b[4] : kUnset, b[5]);
    s.pHex[0] = hexOf(s, b[5]);
    if (f.w != 0) s.out.misc.setF("E=%d", f.w);
  } else if (f.is(kSharp)) {
    report(s, "SharpDVD", f.w, b[3], b[4]);
    s.pHex[0] = hexOf(s, b[4]);
    if (b[5] >> 4) s.out.misc.setF("E=%d", b[5] >> 4);
  } else if (f.is(kTeac) && teacCheck(f)) {
    report(s, "Teac-K", f.w, b[3], b[4]);
    s.pHex[0] = hexOf(s, b[4]);
    s.pHex[1] = hexOf(s, b[5]);
    teacDittos(s);
  } else if (f.is(kMitsubishi) && mitsubishiCheck(f)) {
    report(s, "Mitsubishi-K", int(s.getLsb(20, 8)), int(s.getLsb(28, 8)),
           int(s.getLsb(36, 8)));
  } else {
    return false;
  }
  return true;
}

// Any other vendor: always reported, "??" when the parity nibble fails.
void genericMember48(Signal& s, const Frame& f) {
  const int* b = f.b;
  if (f.nibbleParity()) {
    s.out.name.setF("Kaseikyo-%d.%d", b[0], b[1]);
    writeNumbers(s, f.w, b[3], b[4]);
    s.pHex[0] = hexOf(s, b[4]);
    s.out.misc.setF("E=%d", b[5] & 15);
  } else {
    s.out.name.setF("??Kaseikyo-%d.%d", b[0], b[1]);
    writeNumbers(s, f.w, b[3], b[5]);
    s.pHex[0] = b[5];
    s.out.misc.setF("G=%d", b[4]);
  }
}

}  // namespace

bool Signal::gapBits48(const GapFrame& g) {
  if (gaputil::gapNec48(*this, g)) return true;
  Frame f;
  if (!entry(*this, 6, f)) return false;
  if (!byteParityMember48(*this, f) && !otherMember48(*this, f))
    genericMember48(*this, f);
  return true;
}

bool Signal::gapBits56(const GapFrame&) {
  Frame f;
  if (!entry(*this, 7, f)) return false;
  const int* b = f.b;
  if (b[2] == f.v && (f.is(kPanasonic) || f.is(kJvc))) {
    report(*this, f.is(kPanasonic) ? "Panasonic2" : "JVC-56", b[2], b[3], b[5]);
    out.misc.setF("X=%d", b[4]);
  } else if (f.is(kFujitsu)) {
    report(*this, "Fujitsu-56", b[3], b[4] != b[3] ? b[4] : kUnset, b[6]);
    pHex[0] = hexOf(*this, b[6]);
    out.misc.setF("X=%d", b[5]);
    if (f.w != 0) out.misc.appendF(" E=%d", f.w);
    return true;
  } else if (f.nibbleParity()) {
    out.name.setF("Kaseikyo56-%d.%d", b[0], b[1]);
    writeNumbers(*this, f.w, b[3], b[5]);
    out.misc.setF("X=%d E=%d", b[4], b[6] & 15);
  } else {
    return false;
  }
  pHex[0] = hexOf(*this, b[5]);
  return true;
}

}  // namespace vespin
