// SPDX-License-Identifier: GPL-2.0-or-later
// Solidtek keyboard and remote frames: a long lead-in burst, then bi-phase
// bits (marks of about 468 us, spaces of about 624 us per half-bit): a
// start bit of 1, groups of four bits sent inverted, the last group a
// folded nibble checksum of the others, and a final 0.
//
// Frames with the right timing but a broken structure or checksum are
// reported as "S:<bits>" followed by their bytes, so that the finishing
// step can merge them with a Solidtek decoding of the same key.

#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {

// The half-bits: a mark and a space are of different lengths.
constexpr double kMarkUnit = 468;   // us: a single mark
constexpr double kSpaceUnit = 624;  // us: a single space

// Half-bit windows of the carried-error stepper: the nominal half-bits in
// units, the bounds in microseconds.
constexpr float kMin1T = 200.0f;
constexpr float kNom1T = units(1, kMarkUnit);  // a single mark
constexpr float kMax1T = 525.0f;
constexpr float kNom2T = units(2, kMarkUnit);  // a double mark
constexpr float kMax2T = 2 * kMax1T;
constexpr float kMinSum1T = 500.0f;
constexpr float kNomSum1T = units(1, kSpaceUnit);  // a single space
constexpr float kMaxSum1T = 850.0f;
constexpr float kMinSum2T = 950.0f;
constexpr float kNomSum2T = units(2, kSpaceUnit);  // a double space
constexpr float kMaxSum2T = 2 * kMaxSum1T;

// The windows as they were written in microseconds.
static_assert(kNom1T == 468.0f && kNom2T == 936.0f && kMax2T == 1050.0f &&
                  kNomSum1T == 624.0f && kNomSum2T == 1248.0f &&
                  kMaxSum2T == 1700.0f,
              "Solidtek windows");

// Frame screen, microseconds.
constexpr float kMinTrailingGap = 3000.0f;
constexpr float kMinLeadOn = 1000.0f, kMaxLeadOn = 2000.0f;
constexpr float kMinLeadOff = 500.0f, kMaxLeadOff = 1300.0f;
constexpr float kMaxBurst = 2300.0f;  // second longest burst
constexpr float kMinBurst = 900.0f;

constexpr int kMinBits = 10;
constexpr int kGroupBits = 4;
constexpr int kReleaseLevel = 3;  // preemption requested by a key release

bool screen(Signal& s) {
  float on = s.pFrame[0], off = s.pFrame[1];
  return *s.pFrameEnd >= kMinTrailingGap &&
         inWindow(on, kMinLeadOn, kMaxLeadOn) &&
         inWindow(off, kMinLeadOff, kMaxLeadOff) &&
         s.sBurst.max2 <= kMaxBurst && s.sBurst.max2 <= on + off &&
         s.sBurst.min1 >= kMinBurst && s.nPreemptLevel <= 2;
}

constexpr Phase2Windows kWindows = {
    kMin1T,    kNom1T,    kMax1T,      // a single mark
    kNom2T,    kMax2T,                 // a double mark
    kMinSum1T, kNomSum1T, kMaxSum1T,   // a single space
    kMinSum2T, kNomSum2T, kMaxSum2T};  // a double space

// Decodes from the lead-in off, which holds the start bit's first half.
bool decodeBits(Signal& s) {
  s.carry = 0.0f;
  s.cleanup();
  s.pBit = s.pFrame + 1;
  s.nPhase = 0;
  while (s.pBit < s.pFrameEnd) {
    if (s.phaseBit2(kWindows) != 1) return false;
  }
  return s.nBit >= kMinBits;
}

// A group's value: its four bits as sent, inverted.
int group(Signal& s, int start) {
  return 15 - static_cast<int>(s.getLsb(start, kGroupBits));
}

// Writes each group's value into misc and checks the folded checksum in
// the last group; on a mismatch the misc ends in "-<computed sum>".
bool checksum(Signal& s, int n) {
  int sum = 0;
  for (int pos = 1;; pos += kGroupBits) {
    int v = group(s, pos);
    s.out.misc.appendF("%X ", v);
    if (pos + kGroupBits >= n - 1) {
      if ((sum & 15) == v) return true;
      if (s.out.misc.back() == ' ') s.out.misc.cut(s.out.misc.size() - 1);
      s.out.misc.appendF("-%X", sum & 15);
      return false;
    }
    sum = (sum >> 4) + (sum & 15) + v;
  }
}

void named(Signal& s, int n) {
  s.out.name.setF("Solidtek%d", n - 2);
  int lsb1 = static_cast<int>(s.getLsb(1, 4));
  if (n == 22) {
    *s.pDevice = 15 - lsb1;
    *s.pSubDevice = 63 - static_cast<int>(s.getLsb(5, 6));
    *s.pOBC = 63 - static_cast<int>(s.getLsb(11, 6));
  } else if (n == 18) {
    *s.pDevice = 15 - lsb1;
    *s.pSubDevice = 1 - static_cast<int>(s.getLsb(12, 1));
    *s.pOBC = 127 - static_cast<int>(s.getLsb(5, 7));
    if (*s.pDevice == 0 && *s.pSubDevice == 0 && *s.pOBC == 0) {
      // A key release: keep weaker readings out of this frame.
      s.out.requestPreemption(kReleaseLevel, s.nFrameL);
    }
  }
}

// "S:<bits>" and the bytes, inverted and first bit most significant; the
// unused top bits of the last byte read as 0.
void unrecognised(Signal& s, int n) {
  s.out.name.setF("S:%d", n);
  if (n & 7) s.cBits[n >> 3] |= static_cast<unsigned char>(0xFF << (n & 7));
  for (int k = 0; s.nBit > 0; ++k, s.nBit -= 8)
    s.out.name.appendF(".%02X", s.msb(255 - s.cBits[k], 8));
}

}  // namespace

// Needs of tryQ2: screen's trailing gap, lead-in mark and preemption.
const Signal::FrameNeeds Signal::needsQ2 =
    Signal::FrameNeeds()
        .gap(kMinTrailingGap)
        .firstOnWithin(kMinLeadOn, kMaxLeadOn)
        .preemptAtMost(2);

void Signal::tryQ2() {
  if (!screen(*this) || !decodeBits(*this)) return;
  int n = nBit;
  bool wellFormed = n % 4 == 2 && getBit(0) && !getBit(n - 1);
  if (wellFormed && checksum(*this, n))
    named(*this, n);
  else
    unrecognised(*this, n);
}

}  // namespace vespin
