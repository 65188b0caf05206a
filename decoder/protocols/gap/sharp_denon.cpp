// SPDX-License-Identifier: GPL-2.0-or-later
// Sharp and Denon: 15-bit pulse-distance frames (16 bursts), bits 0-4 the
// address, bits 5-12 the command, bits 13-14 flags. Each command is sent as
// a pair of frames, the second with the command and the flags inverted
// (bit 14 set). A frame is matched with its partner in the stored signal,
// the following one or the preceding one; a lone frame is still reported,
// marked as the first ({1}) or the inverted ({2}) frame of a pair.
#include "core/frame_view.h"
#include "core/signal.h"
#include "protocols/gap/gap_branch.h"

namespace vespin {

namespace {

constexpr int kFrameBits = 15;
constexpr int kPartnerFirstBit = 16;  // the partner is decoded to bits 16-30
constexpr long kFrameDurations = 32;  // 16 bursts of on and off
constexpr int kInvertedFlag = 0x40;   // bit 14 of the frame in byte 1
constexpr int kSharpFlag = 0x20;      // bit 13 of the frame in byte 1
constexpr int kInvertByte0 = 0xE0;    // command bits 0-2 in byte 0
constexpr int kInvertByte1 = 0x7F;    // command bits 3-7 and the flags

// Lone frames need a clearly longer long burst and Sharp's short bursts
// (264 µs pulses, 1056 µs bursts) below this, µs.
constexpr double kMaxLoneShortBurst = 1400;

// Decodes the 15 bits of the frame starting at `start` into bits 16-30 and
// compares them with this frame's: same address, inverted command and
// flags. Bits 16-31 are cleared again and nBit restored afterwards, so that
// a frame that falls back reports its own 15 bits only.
bool partnerMatches(Signal& s, float* start) {
  s.cBits[2] = s.cBits[3] = 0;
  s.nBit = kPartnerFirstBit;
  s.pBit = start;
  s.decodeX2(kFrameBits);
  const bool match = s.cBits[2] == (s.cBits[0] ^ kInvertByte0) &&
                     s.cBits[3] == (s.cBits[1] ^ kInvertByte1);
  s.cBits[2] = s.cBits[3] = 0;
  s.nBit = kFrameBits;
  return match;
}

// The following frame, when it is stored completely and ends in a gap.
bool followingPartner(Signal& s) {
  const FrameView f = s.view();
  if ((s.pFrameEnd - s.pDuration) + kFrameDurations >= s.pEnd - s.pDuration)
    return false;
  if (!(f.gapPtr()[kFrameDurations] > 4.0 * f.burst().max1)) return false;
  return partnerMatches(s, s.pFrameEnd + 1);
}

// The frame that ends right before this one, when it is stored.
bool precedingPartner(Signal& s) {
  if (s.pFrame - s.pDuration < kFrameDurations) return false;
  return partnerMatches(s, s.pFrame - kFrameDurations);
}

}  // namespace

bool Signal::gapBits15(const GapFrame& g) {
  const FrameView f = view();
  const double onMax = f.on().max1, bMin = f.burst().min1,
               bMax = f.burst().max1;
  if (!(g.G > 4 * bMax && bMin > 1.9 * onMax && bMin > 0.35 * bMax &&
        f.burst().midLow < 0.65 * f.burst().midHigh))
    return false;
  const bool inverted = (cBits[1] & kInvertedFlag) != 0;
  bool partner = !inverted && followingPartner(*this);
  if (!partner) partner = precedingPartner(*this);
  if (!partner &&
      !(bMin > 2.2 * onMax && f.burst().midLow < kMaxLoneShortBurst))
    return false;
  if (inverted) {  // report the values of the first frame of the pair
    cBits[0] ^= kInvertByte0;
    cBits[1] ^= kInvertByte1;
  }
  out.name.set((cBits[1] & kSharpFlag) ? "Sharp" : "Denon");
  out.frameKind = kKindInvertedPair;
  if (!partner) {
    out.name.append(inverted ? "{2}" : "{1}");
    out.frameKind = kKindSingle;
    out.nextKind = inverted ? kKindStartRepeats : kKindDittos;
    altForm = 1;
  }
  out.setDevice(int(getLsb(0, 5)));
  out.setObc(int(getLsb(5, 8)));
  out.setHex(0, msb(out.obc(), 8));
  // Weaker readings inside this frame stay quiet.
  out.requestPreemption(1, f.length());
  return true;
}

}  // namespace vespin
