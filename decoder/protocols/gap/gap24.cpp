// SPDX-License-Identifier: GPL-2.0-or-later
// 24-bit pulse-distance frames (25 bursts). Three groups share the length:
//  - Dgtec and Kathrein: NEC-like timing, a command byte and its complement,
//    with short ditto frames while the key is held;
//  - Sampo, ScAtl-6 and Emerson: four 6-bit fields behind a short lead-in;
//  - RCA: a 12-bit word and its complement behind a long lead-in.
// Bounds are multiples of split (s), the threshold between short and long
// bursts; O is the longest off inside the frame.
#include "core/signal.h"
#include "protocols/gap/gap_branch.h"
#include "protocols/gap/gap_util.h"

namespace vespin {

using gapbranch::byteAt;
using gapbranch::leadInSplit;

namespace {

constexpr int kMask6 = 63;  // a 6-bit field, all ones

// Sampo/ScAtl-6/Emerson send a longer on than the NEC-like codes (µs).
constexpr double kMinSixBitOn = 600;
// Dgtec/Kathrein short bursts (560 µs units, 1120 µs) stay below this, µs.
constexpr double kMaxNecLikeShort = 1344;
// ScAtl-6 is sent at 56 kHz, Emerson at 36..38 kHz.
constexpr int kMinScAtlFreq = 47000;
// RCA at 56 kHz; below this it is the 38 kHz variant.
constexpr int kMinRcaFreq = 48000;

// Ditto lengths in bursts: Dgtec is a lead-in and a stop pulse; Kathrein
// a lead-in, the command byte again and a stop pulse.
constexpr int kDgtecDitto = 2;
constexpr int kKathreinDitto = 10;
constexpr int kKathreinDataBits = 8;
constexpr int kKathreinDittoBits = 24;  // the ditto's bits go to bits 24-31

bool sixBitComplement(Signal& s) {  // bits 18-23 complement bits 6-11
  return s.getLsb(18, 6) == unsigned(kMask6) - s.getLsb(6, 6);
}

// Group 1 entry: byte 2 complements byte 1, both clusters not too far apart
// and an NEC-like lead-in.
bool necLikeFrame(Signal& s) {
  if (s.getLsb(16, 8) != 255 - s.getLsb(8, 8)) return false;
  if (!(s.sBurst.midLow > 0.4 * s.sBurst.midHigh)) return false;
  if (!leadInSplit(s, 28.0 / 15, 52.0 / 5, 104.0 / 15, 28.0 / 15, 1))
    return false;
  // A frame with the 6-bit complement structure belongs to group 1 only
  // with the short bursts and the long lead-in of these codes.
  return !sixBitComplement(s) ||
         (s.sBurst.midLow < kMaxNecLikeShort &&
          leadInSplit(s, 64.0 / 15, 48.0 / 5, 32.0 / 5, 32.0 / 15, 1));
}

void reportDgtec(Signal& s) {
  s.out.name.set("Dgtec");
  *s.pDevice = byteAt(s, 0);
  const double O = s.sOff.max1, sp = s.split;
  int n = gaputil::absorbDittos(s, kDgtecDitto, [&](const float* P) {
    return P[1] > 2.0 * P[2] && O < P[2] && P[2] < 2 * O && P[3] < sp &&
           P[4] > 4.0 * P[1];
  });
  if (n == 0) s.nDittos = -1;
}

// A Kathrein ditto repeats the command byte. Each ditto's own 8 data bits
// are decoded into bits 24-31 (cleared first, decodeX2 only sets bits) and
// compared with byte 1; bits 24-31 are cleared again afterwards.
bool kathreinDittoData(Signal& s) {
  s.cBits[3] = 0;
  s.nBit = kKathreinDittoBits;
  s.pBit = s.pFrameEnd + 3;  // P[3]: the first data burst of the ditto
  s.decodeX2(kKathreinDataBits);
  s.nBit = kKathreinDittoBits;
  const bool same = s.cBits[3] == s.cBits[1];
  s.cBits[3] = 0;
  return same;
}

void reportKathrein(Signal& s) {
  s.out.name.set("Kathrein");
  *s.pDevice = int(s.getLsb(0, 4));
  const double O = s.sOff.max1;
  int n = gaputil::absorbDittos(s, kKathreinDitto, [&](const float* P) {
    return P[1] > 1.25 * P[2] && 2 * O < P[2] && P[2] < 4 * O &&
           P[20] > 4.0 * P[1] && kathreinDittoData(s);
  });
  if (n == 0) {
    s.nDittos = -1;
    // A once-only frame gets no repeat summary. The flag holds for the
    // whole call, so it is only raised for the call's first decoding: a
    // Kathrein frame met while the finishing step looks ahead behind
    // another decoding must not take that decoding's summary away (it is
    // reported, and raises the flag, in the next call).
    s.frameCountRead = true;  // differs in a look-ahead (rescan_memo.h)
    if (s.nFrames == 0) s.hasRepeatPart = 1;
    s.out.misc.set("non-repeating");
  }
}

void reportDgtecOrKathrein(Signal& s) {
  s.nDittos = 0;
  *s.pOBC = byteAt(s, 1);
  *s.pHex = s.msb(255 - *s.pOBC, 8);
  if (s.getLsb(4, 4) != 15 - s.getLsb(0, 4))
    reportDgtec(s);
  else
    reportKathrein(s);
}

// Group 2 with its short lead-in: Sampo, ScAtl-6 or Emerson.
void reportSixBit(Signal& s) {
  const int d = byteAt(s, 0) & kMask6, f = int(s.getLsb(6, 6));
  const unsigned first = s.getLsb(0, 6);
  *s.pDevice = d;
  *s.pOBC = f;
  if (first == unsigned(kMask6) || s.getLsb(12, 6) != kMask6 - first) {
    s.out.name.set("Sampo");
    *s.pSubDevice = int(s.getLsb(12, 6));
  } else if (s.nFrameFreq > kMinScAtlFreq) {
    s.out.name.set("ScAtl-6");
    *s.pHex = s.msb(byteAt(s, 2), 9) & 0xFE;
  } else {
    s.out.name.set("Emerson");
    s.pHex[0] = s.msb(kMask6 - f, 8);
    s.pHex[1] = s.pHex[0] + 1;
    s.pHex[2] = s.pHex[0] + 2;
  }
}

// Group 3, RCA: false when the frame is not one.
bool reportRca(Signal& s) {
  if (s.getLsb(12, 6) != unsigned(kMask6) - s.getLsb(0, 6)) return false;
  if (!leadInSplit(s, 11.0 / 5, 78.0 / 5, 13, 7.0 / 5, -10)) return false;
  s.out.name.set("RCA");
  if (s.nFrameFreq < kMinRcaFreq) s.out.name.append("-38");
  // The old form has a much longer lead-in pulse.
  s.altForm = s.pLead1[0] > 4.0 * s.sOff.max1 ? 1 : 0;
  *s.pDevice = s.msb(byteAt(s, 0) & 15, 4);
  *s.pOBC = s.msb(int(s.getLsb(4, 8)), 8);
  *s.pHex = *s.pOBC;
  return true;
}

}  // namespace

bool Signal::gapBits24(const GapFrame&) {
  if (necLikeFrame(*this)) {
    reportDgtecOrKathrein(*this);
    return true;
  }
  if (!sixBitComplement(*this)) return false;
  if (sOn.max1 > kMinSixBitOn &&
      leadInSplit(*this, 8.0 / 5, 52.0 / 15, 26.0 / 15, 14.0 / 15, 1)) {
    reportSixBit(*this);
    return true;
  }
  return reportRca(*this);
}

}  // namespace vespin
