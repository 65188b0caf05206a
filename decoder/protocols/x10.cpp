// SPDX-License-Identifier: GPL-2.0-or-later
// X10: pulse-width bits in bursts of one size (about 7900 us), a 1 with a
// long mark, closed by a burst whose mark is longer than any burst. The
// full form (12 bursts) is a start bit 1, a 5-bit command LSB first and
// its complement; the short form (10 bursts) holds the command and a
// 4-bit number only and is not a valid signal on its own.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kFullBursts = 12;
constexpr int kShortBursts = 10;
constexpr int kFullBits = 11;  // start bit, command, complement
constexpr int kShortBits = 9;  // command and 4-bit number
constexpr double kMinBurst = 6328.000000000001;  // us
constexpr double kMaxBurst = 10848;              // us
constexpr unsigned kCommandMask = 31;            // 5 bits
constexpr FrameKind kShortKind = kKindSingle;    // frame kind of the short form
constexpr FrameKind kShortNext = kKindRepeatsEnd;  // of the frames after it

// Burst sizes: all within 25% of each other and within the X10 range, the
// closing mark longer than every burst.
bool shapeFits(const FrameView& f) {
  const setBurst& b = f.burst();
  return b.max1 < f.on().max1 && 4.0 * b.max1 < 5.0 * b.min1 &&
         b.min1 >= kMinBurst && b.max1 <= kMaxBurst;
}

// A frame that follows a burst too closely is only taken at the start of
// the repeat part, when the repeat part closes with a long mark (so that
// the frame really follows that mark when repeated).
bool leftEdgeFits(const FrameView& f) {
  if (f.framedLeft(f.on().max1) || f.first() == f.durations()) return true;
  if (f.burst().max1 <= f[-2]) return true;
  const float* repeat = f.repeatPart();
  if (f.first() != repeat || f.repeatBursts() < 1) return false;
  return repeat[2 * (f.repeatBursts() - 1)] >= f.burst().max1;
}

}  // namespace

// Needs of tryX10: its two frame lengths, and of shapeFits the range of the
// bursts and their spread (4 * longest < 5 * shortest), which the first
// burst bounds.
const Signal::FrameNeeds Signal::needsX10 =
    Signal::FrameNeeds()
        .length(kShortBursts)
        .length(kFullBursts)
        .firstBurstWithin(kMinBurst, kMaxBurst)
        .longestBurstPerFirst(0, 5.0 / 4.0);

void Signal::tryX10() {
  const FrameView f = view();
  if (f.length() != kFullBursts && f.length() != kShortBursts) return;
  if (!shapeFits(f) || !leftEdgeFits(f)) return;

  cleanup();
  split = static_cast<float>(f.burst().min1 / 3.0);
  decodeX(f.length() == kFullBursts ? kFullBits : kShortBits);
  unsigned w = getLsb(0, 6);

  if (f.length() == kFullBursts) {
    if ((w & 1) == 0) return;  // start bit
    int hex = msb(static_cast<int>(w), 8);
    w >>= 1;
    if (w + getLsb(6, 5) != kCommandMask) return;
    out.name.set("X10");
    out.setObc(static_cast<int>(w));
    out.setHex(0, hex);
    altForm = 0;
    return;
  }
  out.name.setF("X10:%d", msb(static_cast<int>(getLsb(5, 4)), 4));
  out.setObc(static_cast<int>(w & kCommandMask));
  out.setHex(0, msb(2 * out.obc() + 1, 8));
  out.frameKind = kShortKind;
  out.nextKind = kShortNext;
  out.misc.set("invalid signal");
  altForm = 1;
}

}  // namespace vespin
