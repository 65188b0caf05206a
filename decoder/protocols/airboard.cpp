// SPDX-License-Identifier: GPL-2.0-or-later
// Airboard: a fixed-rate relative of the asynchronous codes, 840 us bits
// measured in ticks of 105 us. Every mark is one 0 bit (a start bit or a
// data 0) and every space a run of 1 bits; a run through both stop bits
// closes the byte. The name lists the bytes and marks the one where the
// repeat part begins.
#include <cmath>

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr float kFraming = 18480;                     // us, 22 bit times
constexpr double kMinSecondOn = 525;                  // us
constexpr double kMaxOn = 840;                        // us, one bit time
constexpr double kMinLongest = 1680;                  // us, two bit times
constexpr double kTicksPerUs = 0.009523809523809525;  // 1 / 105 us
constexpr int kTickBias = 2;  // ticks added before rounding to bits
constexpr int kTicksPerBit = 8;
constexpr int kMaxTickFrac = 4;  // ticks past a whole bit still accepted
constexpr int kStopEnd = 9;      // a run beyond this closes the byte
constexpr int kLastData = 7;     // last data bit of a byte
constexpr int kMaxBytes = 16;    // bytes in cBits

bool frameFits(const FrameView& f) {
  if (f.length() <= 4 || !f.framedLeft(kFraming)) return false;
  // A frame cut short by a repeat gap must end inside the repeat part.
  if (f.gap() < kFraming && f.gapPtr() < f.repeatPart()) return false;
  if (f[2] < kMinSecondOn || f[2] > kMaxOn) return false;
  if (f.maxDur() < kMinLongest || f.maxDur() > kFraming) return false;
  if (f.on().max1 >= kMaxOn) return false;
  // A short mark is only allowed as the very first one.
  return f.on().min1 > kMinSecondOn || f[0] == f.on().min1;
}

// Assembles the bytes into cBits. Sets count to the complete bytes and
// mark to the repeat marker (twice the byte index where the repeat part
// begins, minus one when it begins inside a byte; -1 for none). False when
// the frame does not form whole bytes ending at its trailing gap, or runs
// into a seventeenth byte.
bool readBytes(Signal& s, int& count, int& mark) {
  const float* repeatFirstOff = s.pDuration + 2 * s.nSingle + 1;
  const float* repeatLastOff = s.pDuration + 2 * (s.nSingle + s.nRepeat) - 1;
  int i = 0, h = 0;
  mark = -1;
  s.cBits[0] = 0;
  const float* q = s.pFrame + 1;
  for (;; q += 2) {
    // The loop may read a few spaces past the frame; never past the data.
    if (q >= s.pEnd || *q < 0) return false;
    if (q == repeatFirstOff && mark < 0) mark = 2 * i - (h != 0 ? 1 : 0);
    int t = static_cast<int>(std::floor(*q * kTicksPerUs)) + kTickBias;
    int m = t / kTicksPerBit + h;  // bit position after the run of ones
    if (m > kStopEnd) {  // through the stop bits: the byte is complete
      if (i >= kMaxBytes) return false;
      s.cBits[i] |= static_cast<unsigned char>(0xFF << h);
      if (++i < kMaxBytes) s.cBits[i] = 0;
      h = 0;
      if (q > s.pFrameEnd) return false;
      if (*q >= kFraming || q >= repeatLastOff) break;
      continue;
    }
    if (q == s.pFrameEnd) return false;
    // A frame that runs into a seventeenth byte is no Airboard frame, be
    // that byte complete or not: sixteen is the most there are.
    if (i >= kMaxBytes) return false;
    if (m > kLastData || t % kTicksPerBit > kMaxTickFrac) break;
    s.cBits[i] |= static_cast<unsigned char>((1 << m) - (1 << h));
    h = m + 1;  // the next mark is the 0 bit at position m
  }
  count = i;
  return q >= s.pFrameEnd;
}

}  // namespace

// Needs of tryAirboard: frameFits' frame length, gap in front, and
// trailing gap unless the frame is cut short by the repeat part.
const Signal::FrameNeeds Signal::needsAirboard =
    Signal::FrameNeeds().bursts(5).framedLeft(kFraming).gapInOncePart(kFraming);

void Signal::tryAirboard() {
  if (!frameFits(view())) return;
  int count, mark;
  if (!readBytes(*this, count, mark)) return;

  int markByte = mark >= 0 ? mark / 2 : -1;
  out.name.setF("AirB%d-", count);
  for (int j = 0; j < count; ++j) {
    const char* format = j == 0 ? "%02X" : ".%02X";
    if (j == markByte) format = mark % 2 == 0 ? ";%02X" : ":%02X";
    out.name.appendF(format, cBits[j]);
  }
  out.setDevice(cBits[0] >> 3);
  out.setObc(cBits[0] & 7);
}

}  // namespace vespin
