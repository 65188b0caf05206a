// SPDX-License-Identifier: GPL-2.0-or-later
// Zenith.
//
// Every bit is a group of three bursts: a long, a short and a long one for
// a 0, a short, a long and a long one for a 1 (the third ends in a long
// separating gap). One or two lead-in bursts come first; their number is
// the sub-device and the number of bits is the device. Bits are stored most
// significant bit first.

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kMinBursts = 16;    // shortest frame: lead-in + 5 bits
constexpr double kFrameGap = 4;   // frame gaps vs the longest off
constexpr double kMarkToOff = 6;  // longest off vs the longest mark
constexpr double kOneLeadOff = 0.8181818181818182;  // 9/11 longest burst
constexpr double kTwoLeadOff = 0.6545454545454545;  // 36/55 longest burst
constexpr double kTwoLeadShare = 0.9;    // both lead-in bursts vs longest
constexpr double kLongToShort = 4;       // long burst vs short burst
constexpr double kSeparatorShare = 0.9;  // of the long burst in a 1 group
constexpr int kMaxBits = 128;            // capacity of the bit buffer

bool leadInFits(const FrameView& f, int leadIns) {
  const float longest = f.burst().max1;
  if (leadIns == 1) return f[1] >= longest * kOneLeadOff;
  return f[3] >= longest * kTwoLeadOff &&
         kTwoLeadShare * (double(f[0]) + f[1] + f[2] + f[3]) <= longest;
}

// Reads the bit groups that follow the lead-in; false when one does not fit.
bool readBits(Signal& s, int leadIns) {
  s.cleanup();
  const FrameView f = s.view();
  const float* d = f.durations();
  long last = f.gapPtr() - d;
  for (long i = (f.first() - d) + 2 * leadIns; i < last; i += 6) {
    double x = double(d[i]) + d[i + 1];
    double y = double(d[i + 2]) + d[i + 3];
    double z = double(d[i + 4]) + d[i + 5];
    if (x > y) {
      if (!(z > kLongToShort * y)) return false;
    } else {
      if (!(y > kLongToShort * x) || !(z > x + kSeparatorShare * y))
        return false;
      s.cBits[s.nBit >> 3] |= 1 << (7 - (s.nBit & 7));
    }
    ++s.nBit;
  }
  return true;
}

void report(Signal& s, int bits, int leadIns) {
  int sub = leadIns - 1;
  s.out.setDevice(bits);
  s.out.setSubDevice(sub);
  s.out.setObc(s.cBits[0]);
  if (bits <= 7) {
    // A short frame keeps weaker tests from reading its parts.
    s.out.requestPreemption(1, s.nFrameL);
    s.out.setHex(0, (s.cBits[0] >> 1) + (sub == 1 ? 128 : 0));
    s.out.setObc(s.cBits[0] >> (8 - bits));
  }
  if (bits > 8) {
    s.out.misc.setF("E=%X", s.cBits[1]);
    for (int j = 2; j <= ((bits + 7) >> 3) - 1; ++j)
      s.out.misc.appendF(".%X", s.cBits[j]);
  }
  s.out.name.set("Zenith");
}

}  // namespace

// Needs of tryZenith: its shortest frame and a framing gap of kFrameGap
// longest offs.
const Signal::FrameNeeds Signal::needsZenith =
    Signal::FrameNeeds().bursts(kMinBursts).framedOverLongestOff(kFrameGap);

void Signal::tryZenith() {
  const FrameView f = view();
  if (f.length() < kMinBursts || !f.framed(kFrameGap * f.off().max1)) return;
  int leadIns = f.length() % 3, bits = f.length() / 3;
  if (leadIns == 0 || !leadInFits(f, leadIns)) return;
  if (kMarkToOff * f.on().max1 > f.off().max1 || bits > kMaxBits) return;
  if (!readBits(*this, leadIns)) return;
  report(*this, bits, leadIns);
}

}  // namespace vespin
