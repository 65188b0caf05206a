// SPDX-License-Identifier: GPL-2.0-or-later
// CanalSat, Amino and Zaptor: bi-phase codes sent as a start frame followed
// by an end frame.
//
//   CanalSat  half-bit 250 us, no leader, start bit then 22 bits
//             (device 7, sub-device 6, flag 1, zero 1, OBC 7)
//   Amino     half-bit 270 us, leader, 32 bits with a nibble checksum
//   Zaptor    half-bit 330 us, leader, same 32-bit layout as Amino
//
// One frame is decoded with phaseBit, then the frame after its trailing gap
// is decoded into the same bit buffer. A complete start/end pair is not
// reported at once: it is held (counted in FC, the first one dated with
// setzContext) and reported with the next frame the test accepts alone,
// which then tells with its frame kind whether the pair was seen.
#include <climits>

#include "core/frame_view.h"
#include "core/rescan_memo.h"
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {

// Held frames, kept between decoder calls for the whole run of a thread: a
// pair seen in one call changes how a frame of a later call is reported.
// Every report of this test clears FC and M; nothing else does.
thread_local unsigned confBits1to32 = 0;   // first word of the last pair
thread_local unsigned confBits34to65 = 0;  // second word of that pair
thread_local int FC = 0;                   // frames held since the last report
thread_local int M = 0;                    // 1 after a CanalSat start/end pair

enum class Variant { CanalSat, Amino, Zaptor };

constexpr float kCanalSatT = 250;  // half-bit, microseconds
constexpr float kAminoT = 270;
constexpr float kZaptorT = 330;
constexpr float kLeaderOn = 1000;     // us: a first on this long is a leader
constexpr float kZaptorMin3 = 600;    // us: sBurst.min3 from here on is Zaptor
constexpr float kGapT = 40;           // gap around a frame, in T
constexpr int kCanalSatEnd = 23;      // nBit after 22 bits from position 1
constexpr int kAminoEnd = 33;         // nBit after 32 bits from position 1
constexpr int kCanalSatPairEnd = 46;  // 23 + skipped position + 22
constexpr int kAminoPairEnd = 66;     // 33 + skipped position + 32
constexpr unsigned kAminoStartFlag = 0x4000000;  // message bit 6
constexpr unsigned kZaptorEndFlag = 0x800000;    // message bit 9
constexpr unsigned kAminoNoE = 15;  // E nibble Amino leaves unreported
constexpr unsigned kZaptorNoE = 5;  // E nibble Zaptor leaves unreported

Variant pickVariant(const Signal& s) {
  if (*s.pFrame < kLeaderOn) return Variant::CanalSat;
  return s.sBurst.min3 < kZaptorMin3 ? Variant::Amino : Variant::Zaptor;
}

float unitOf(Variant v) {
  switch (v) {
    case Variant::CanalSat:
      return kCanalSatT;
    case Variant::Amino:
      return kAminoT;
    default:
      return kZaptorT;
  }
}

// The bounds below are multiples of the variant's half-bit T. Those that
// are not a power of two times an integer round, for the variants that use
// them, as the float products they were written as. The shortest on keeps
// its float product: for Zaptor's 330 us, 0.3f * T lies one float step
// above units(0.3, 330) = 99.
constexpr float kMinOnUnits = 0.3f;
static_assert(units(0.3, kZaptorT) != kMinOnUnits * kZaptorT,
              "Zaptor's shortest on is the float product");
static_assert(units(2.4, kAminoT) == 2.4f * kAminoT &&
                  units(4.8, kAminoT) == 4.8f * kAminoT &&
                  units(3.6, kZaptorT) == 3.6f * kZaptorT,
              "Amino and Zaptor leader windows");

bool screen(const FrameView& f, Variant v, float T) {
  if (f.length() <= 10 || f.total() < 5000) return false;  // total in us
  float first = f[0];
  if (v == Variant::CanalSat) {
    if (first < units(0.5, T) ||
        !inWindow(f.maxDur(), units(0.5, T), units(2.5, T)))
      return false;
  } else if (f.maxDur() != first ||
             !inWindow(f.maxDur(), units(3.5, T), units(14, T))) {
    return false;  // the leader must be the longest duration
  }
  return f.framed(units(kGapT, T)) && f.on().min1 >= kMinOnUnits * T &&
         f.on().max2 <= units(4.5, T) && f.burst().max2 <= units(7, T);
}

// The stepper's windows for a half-bit T: half-bits of 0.5 .. 1.5T, doubles
// of 1.5 .. 2.5T, dropouts up to 0.25T.
PhaseWindows bitWindows(float T) {
  PhaseWindows w;
  w.minHalf = units(0.5, T);
  w.split = w.minLong = units(1.5, T);
  w.maxLong = units(2.5, T);
  w.minNext = units(0.5, T);
  w.maxNext = units(1.5, T);
  w.maxDropout = units(0.25, T);
  return w;
}

// The on after the leader gap is read with wider windows of its own:
// Amino's from 2.4T, Zaptor's from 1.5T.
PhaseWindows leaderWindows(Variant v, float T) {
  PhaseWindows w = bitWindows(T);
  if (v == Variant::Amino) {
    w.minHalf = units(2.4, T);
    w.split = w.minLong = units(3.5, T);
    w.maxLong = units(4.8, T);
  } else {
    w.minHalf = units(1.5, T);
    w.split = w.minLong = units(2.5, T);
    w.maxLong = units(3.6, T);
  }
  return w;
}

// Steps until `end`; with `mustFinish` a rejected step fails the frame,
// otherwise it just ends the frame. `leaderBit` is the nBit at which the
// leader windows apply (CanalSat has no leader).
bool stepFrame(Signal& s, Variant v, float T, float* end, int leaderBit,
               bool mustFinish) {
  const PhaseWindows bits = bitWindows(T), leader = leaderWindows(v, T);
  while (s.pBit < end) {
    const bool atLeader = v != Variant::CanalSat && s.nBit == leaderBit;
    if (!s.phaseBit(atLeader ? leader : bits)) return !mustFinish;
  }
  return true;
}

bool decodeFirst(Signal& s, Variant v, float T) {
  s.cleanup();
  s.nBit = 1;
  bool canal = v == Variant::CanalSat;
  s.nPhase = canal ? 1 : 0;
  s.pBit = s.pFrame + (canal ? 1 : 2);  // first off, or the on after a leader
  if (!stepFrame(s, v, T, s.pFrameEnd, 1, true)) return false;
  if (s.nBit != (canal ? kCanalSatEnd : kAminoEnd)) return false;
  return !(canal && s.getLsb(15, 1));  // bit 15 of CanalSat is always 0
}

// Decodes the frame after the trailing gap into the bits after the first
// frame (one position skipped), then turns the buffer MSB first. The
// frame end is moved only for the look and is put back.
void decodeSecond(Signal& s, Variant v, float T) {
  float* gap = s.pFrameEnd;
  float* end = gap + 1;
  while (end < s.pRepeat2 && *end <= units(kGapT, T)) ++end;
  bool canal = v == Variant::CanalSat;
  s.nPhase = canal ? 1 : 0;
  s.pBit = gap + (canal ? 2 : 3);
  s.nBit += 1;
  s.pFrameEnd = end;
  stepFrame(s, v, T, end, kAminoEnd + 1, false);
  s.pFrameEnd = gap;
  s.makeMsb();
}

void holdFrame(Signal& s) {
  if (FC == 0) s.setzContext();
  if (FC < INT_MAX) ++FC;
  rescan::noteStaticWrite();
}

// The low nibble is the sum of the seven nibbles above it, modulo 16.
bool checksumOk(unsigned w) {
  unsigned sum = 0;
  for (int k = 1; k < 8; ++k) sum += (w >> (4 * k)) & 0xF;
  return (sum & 0xF) == (w & 0xF);
}

// CanalSat pair: flags differ while no pair has been seen, or are equal
// after one has, and the other fields are the same. Returns true when the
// frame is held.
bool holdCanalSatPair(Signal& s) {
  if (s.nBit != kCanalSatPairEnd) return false;
  int t = s.getMsb(14, 1) ^ s.getMsb(37, 1);
  if ((t == 0) == (M == 0)) return false;
  if (s.getMsb(1, 13) != s.getMsb(24, 13) || s.getMsb(15, 8) != s.getMsb(38, 8))
    return false;
  M = 1;
  rescan::noteStaticWrite();
  holdFrame(s);
  return true;
}

// Amino/Zaptor checksums and pairs. Returns false when the test ends
// without a result (bad checksum, or an Amino pair held).
bool checkAminoZaptor(Signal& s) {
  unsigned x = static_cast<unsigned>(s.getMsb(1, 32));
  if (!checksumOk(x)) return false;
  if (s.nBit != kAminoPairEnd) return true;
  unsigned y = static_cast<unsigned>(s.getMsb(34, 32));
  if (!checksumOk(y)) return false;
  unsigned h = (x ^ y) & ~0xFu;
  if (h == kAminoStartFlag && (x & kAminoStartFlag)) {
    s.aminoPair = 1;
    confBits1to32 = x;
    confBits34to65 = y;
    rescan::noteStaticWrite();
    holdFrame(s);
    return false;
  }
  if (h == kZaptorEndFlag && (y & kZaptorEndFlag)) {
    s.zaptorPair = 1;
    confBits1to32 = x;
    confBits34to65 = y;
    rescan::noteStaticWrite();
  }
  return true;
}

void appendRemark(Text& misc, const char* text) {
  misc.appendF("%s%s", misc.empty() ? "" : ", ", text);
}

void reportCanalSat(Signal& s) {
  int obc = s.getMsb(16, 7);
  *s.pDevice = s.getMsb(1, 7);
  *s.pSubDevice = s.getMsb(8, 6);
  *s.pOBC = obc;
  s.pHex[0] = 2 * obc;
  s.out.name.set("CanalSat");
  if (M) {
    s.out.frameKind = kKindStartRepeats;
    s.out.misc.clear();
  } else {
    s.out.frameKind = kKindCopies;
    s.out.nextKind = kKindCopies;
    s.out.misc.set("no start frame");
  }
}

Variant reportVariant(Signal& s, Variant screened) {
  if (s.aminoPair) return Variant::Amino;
  if (s.zaptorPair) return Variant::Zaptor;
  confBits1to32 = static_cast<unsigned>(s.getMsb(1, 32));
  rescan::noteStaticWrite();
  unsigned e = (confBits1to32 >> 4) & 0xF;
  if (e == kAminoNoE) return Variant::Amino;
  if (e == kZaptorNoE) return Variant::Zaptor;
  return screened;
}

void reportAmino(Signal& s, unsigned w) {
  unsigned e = (w >> 4) & 0xF;
  *s.pDevice = static_cast<int>(w >> 28);
  *s.pSubDevice = static_cast<int>((w >> 16) & 0xFF);
  *s.pOBC = s.pHex[0] = static_cast<int>((w >> 8) & 0xFF);
  s.out.name.set(s.nFrameFreq > 46000 ? "Amino-56" : "Amino-36");  // Hz
  // Misc is written only for a reportable E; otherwise it keeps what it
  // holds, and the frame remark below is appended to that.
  if (e != kAminoNoE) s.out.misc.setF("E = %u", e);
  if (s.aminoPair) {
    s.out.frameKind = kKindStartRepeats;
    return;
  }
  s.out.frameKind = kKindCopies;
  bool start = (w & kAminoStartFlag) != 0;
  s.out.nextKind = start ? kKindSingle : kKindCopies;
  appendRemark(s.out.misc, start ? "no end frame" : "no start frame");
}

void reportZaptor(Signal& s, unsigned w) {
  unsigned e = (w >> 4) & 0xF;
  *s.pDevice = static_cast<int>(w >> 24);
  *s.pSubDevice = static_cast<int>((w >> 16) & 0x7F);
  *s.pOBC = s.pHex[0] = static_cast<int>((w >> 8) & 0xFF);
  s.out.name.set(s.nFrameFreq > 46000 ? "Zaptor-56" : "Zaptor-36");
  if (e != kZaptorNoE) s.out.misc.setF("E = %u", e);
  if (s.zaptorPair) {
    s.out.frameKind = kKindRepeatsEnd;
    return;
  }
  bool end = (w & kZaptorEndFlag) != 0;
  s.out.frameKind = end ? kKindSingle : kKindCopies;
  s.out.nextKind = end ? kKindStartRepeatsEnd : kKindSingle;
  appendRemark(s.out.misc, end ? "no start frame" : "no end frame");
}

// Returns false when a Zaptor frame is held instead of reported.
bool reportAminoZaptor(Signal& s, Variant screened) {
  Variant v = reportVariant(s, screened);
  if (v == Variant::Amino) {
    reportAmino(s, confBits1to32);
    return true;
  }
  if (!s.zaptorPair && s.nBit == kAminoPairEnd) {
    holdFrame(s);
    return false;
  }
  reportZaptor(s, confBits1to32);
  return true;
}

}  // namespace

// Needs of tryCanalSat: screen's frame length and its gap of kGapT units,
// for the shortest unit.
const Signal::FrameNeeds Signal::needsCanalSat =
    Signal::FrameNeeds().bursts(11).framed(kGapT * kCanalSatT);

void Signal::tryCanalSat() {
  Variant v = pickVariant(*this);
  float T = unitOf(v);
  if (!screen(view(), v, T) || !decodeFirst(*this, v, T)) return;
  decodeSecond(*this, v, T);
  if (v == Variant::CanalSat) {
    if (holdCanalSatPair(*this)) return;
    reportCanalSat(*this);
  } else if (!checkAminoZaptor(*this) || !reportAminoZaptor(*this, v)) {
    return;
  }
  // A report carries the held frames; the finishing step then dates it
  // from the snapshot of the first one. Without any, nFrames is left alone:
  // when the finishing step counts this decoding as a copy, nFrames is its
  // running count of the frames seen so far.
  if (FC > 0) nFrames = FC;
  M = 0;
  FC = 0;
  rescan::noteStaticWrite();
}

}  // namespace vespin
