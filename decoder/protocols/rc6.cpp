// SPDX-License-Identifier: GPL-2.0-or-later
// RC6 family: a 6T leader mark and 2T space, a start bit (always 1), three
// mode bits, a trailer bit of double length carrying the toggle, and the
// data bits. Bi-phase with T = 444 us; a 1 is sent as mark then space.
//
// Named layouts: "RC6" (mode 0, 16 data bits), "MCE" (mode 6, 32 data bits
// with first data byte 0x80), "Replay" (mode 6, 24 data bits); everything
// else is "RC6-<mode>-<data bits>".
//
// Bit positions in cBits jump so that fields start on byte boundaries:
// 0 leader phase, 1-3 mode, 8 trailer, 16... data.

#include "core/frame_view.h"
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {

// The unit T, one half-bit, and the windows in multiples of it.
constexpr double kRc6Unit = 444;  // us
constexpr float k0_5T = units(0.5, kRc6Unit);
constexpr float k1T = units(1, kRc6Unit);
constexpr float k1_5T = units(1.5, kRc6Unit);
constexpr float k2T = units(2, kRc6Unit);
constexpr float k2_5T = units(2.5, kRc6Unit);
constexpr float k3_5T = units(3.5, kRc6Unit);
constexpr float k12T = units(12, kRc6Unit);
constexpr float k20T = units(20, kRc6Unit);
// The longest gap bridged inside a half-bit.
constexpr float kMaxDropout = units(0.25, kRc6Unit);

// The windows as they were written in microseconds.
static_assert(k0_5T == 222.0f && k1T == 444.0f && k1_5T == 666.0f &&
                  k2T == 888.0f && k2_5T == 1110.0f && k3_5T == 1554.0f &&
                  k12T == 5328.0f && k20T == 8880.0f && kMaxDropout == 111.0f,
              "RC6 windows");

constexpr int kMinFrameBursts = 10;
constexpr int kTrailerBit = 8;
constexpr int kFirstDataBit = 16;

// A field read MSB first; wider fields keep their last 32 bits.
int field(Signal& s, int start, int count) {
  if (count > 32) {
    start += count - 32;
    count = 32;
  }
  return s.getMsb(start, count);
}

// The stepper's windows, each {minHalf, split, minLong, maxLong, minNext,
// maxNext, maxDropout}: a first duration up to split is a single half-bit,
// one from minLong (= split) a double.
// The bits: single half-bits of 0.5 .. 1.5T, doubles of 1.5 .. 2.5T.
constexpr PhaseWindows kBitWindows = {k0_5T, k1_5T, k1_5T,      k2_5T,
                                      k0_5T, k1_5T, kMaxDropout};
// A first duration that holds a 2T half-bit before it: after the leader
// space (the start bit) and after the trailer.
constexpr PhaseWindows kAfterLongWindows = {k1T,   k2_5T, k2_5T,      k3_5T,
                                            k0_5T, k1_5T, kMaxDropout};
// The trailer bit, whose half-bits are 2T.
constexpr PhaseWindows kTrailerWindows = {k0_5T, k2T,   k2T,        k3_5T,
                                          k1T,   k2_5T, kMaxDropout};

// Window schedule by bit position: the windows for the next step (w until
// they change), or null when the frame is too long.
const PhaseWindows* schedule(Signal& s, const PhaseWindows* w) {
  switch (s.nBit) {
    case 0:  // leader space and the start bit's first half
      return &kAfterLongWindows;
    case 1:  // the start bit is a 1; normal bits follow
      s.nPhase = 1 - s.nPhase;
      return &kBitWindows;
    case 4:  // the trailer bit has half-bits of 2T
      s.nBit = kTrailerBit;
      return &kTrailerWindows;
    case kTrailerBit + 1:  // leaving the trailer
      s.nBit = kFirstDataBit;
      return &kAfterLongWindows;
    case kFirstDataBit + 1:
      return &kBitWindows;
    case 128:
      return nullptr;
    default:
      return w;
  }
}

bool screen(const FrameView& f) {
  return f.length() >= kMinFrameBursts && f.maxDur() == f[0] &&
         inWindow(f.maxDur(), k2T, k12T) && f.gap() >= k20T;
}

bool decodeBits(Signal& s) {
  s.cleanup();
  ++s.pBit;  // the leader's space
  const PhaseWindows* w = nullptr;
  while (s.pBit < s.pFrameEnd) {
    w = schedule(s, w);
    if (w == nullptr || !s.phaseBit(*w)) return false;
  }
  return s.nBit >= kFirstDataBit + 8;
}

}  // namespace

// Needs of tryRC6: screen's frame length and trailing gap, and its leader
// mark (the frame's longest duration, so within screen's range).
const Signal::FrameNeeds Signal::needsRC6 = Signal::FrameNeeds()
                                                .bursts(kMinFrameBursts)
                                                .gap(k20T)
                                                .firstOnWithin(k2T, k12T);

void Signal::tryRC6() {
  if (!screen(view()) || !decodeBits(*this)) return;

  makeMsb();
  cBits[0] >>= 4;  // leader phase and mode as one number, mode when normal
  int header = cBits[0];
  int trailer = getMsb(kTrailerBit, 1);
  *pOBC = getMsb(nBit - 8, 8);

  if (nBit == 48 && header == 6 && cBits[2] == 0x80 && trailer == 0) {
    out.misc.setF("T=%d", getMsb(32, 1));
    *pDevice = getMsb(33, 7);
    *pSubDevice = getMsb(24, 8);
    pHex[0] = *pOBC;
    out.name.set("MCE");
    return;
  }
  out.misc.setF("T=%d", trailer);
  if (nBit > 24) *pDevice = nBit < 32 ? getMsb(16, nBit - 16) : cBits[2];
  if (nBit == 32 && header == 0) {
    pHex[0] = *pOBC;
    out.name.set("RC6");
    return;
  }
  if (nBit > 32) *pSubDevice = field(*this, 24, nBit - 32);
  if (nBit == 40 && header == 6) {
    pHex[0] = *pOBC;
    out.name.set("Replay");
    return;
  }
  if (nPreemptLevel > 2) return;  // a stronger decoding covers this frame
  out.name.setF("RC6-%d-%d", header, nBit - 16);
}

}  // namespace vespin
