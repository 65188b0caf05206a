// SPDX-License-Identifier: GPL-2.0-or-later
// Asynchronous serial codes: characters of a start bit (carrier on), eight
// data bits LSB first (on = 0, off = 1) and one or two stop bits (off), so
// that every mark or space of the frame covers a run of equal bits. The bit
// time is not known in advance: decodeAsync searches for run lengths that
// explain every duration with one common bit time.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr int kMaxChars = 16;        // one byte of cBits per character
constexpr int kDataEnd = 9;          // position after the last data bit
constexpr int kMinRunKinds = 3;      // different run lengths a frame needs
constexpr double kRunSlack = 0.3;    // a run is within 0.3 bit of whole
constexpr double kLoBias = 0.69999;  // rounding of the shortest run
constexpr double kHiBias = 0.30001;  // rounding of the longest run
constexpr int kMaxCharBits = 16;     // keeps the bit masks within 32 bits
constexpr double kMaxRunLimit = 64;  // beyond any run a character allows
// Search steps allowed for one frame. Explanations that reach the same
// duration have disjoint bit time ranges, so their number grows only with
// the depth, but over 200 durations that still allows a few hundred thousand
// steps. A real frame needs a few hundred; the bound holds any frame to
// about a millisecond and counts a frame that exhausts it as unexplained.
constexpr long kSearchBudget = 20000;

// Run length estimate x, truncated, clamped so that huge durations cannot
// overflow an int.
int runCount(double x) {
  if (!(x < kMaxRunLimit)) return static_cast<int>(kMaxRunLimit);
  if (x < -1) return -1;
  return static_cast<int>(x);
}

// Depth-first search over the run length of each duration, shortest first.
struct AsyncSearch {
  Signal& s;
  int charBits;
  int minBits;
  long budget;
  int maxBits = kMaxChars * charBits;  // bit positions cBits holds
  float minBit = 0, maxBit = 0;        // the bit time range of the explanation

  // One duration: p at bit position bitPos, which is bit h of its
  // character (bitPos % charBits); off when p is an off of the frame.
  int step(const float* p, int bitPos, int h, bool off, int runMask,
           double minT, double maxT);
  int finish(int bitPos, int runMask, double minT, double maxT, int hi,
             int limit);
};

// At the trailing gap: the frame is explained when it holds enough bits,
// used enough different run lengths and the gap outlasts its character.
int AsyncSearch::finish(int bitPos, int runMask, double minT, double maxT,
                        int hi, int limit) {
  if (bitPos < minBits || hi <= limit) return 0;
  if (std::bitset<32>(static_cast<unsigned>(runMask)).count() < kMinRunKinds)
    return 0;
  int n = bitPos / charBits + 1;  // at most kMaxChars: bitPos is bounded
  std::memset(s.cBits, 255, n);
  minBit = static_cast<float>(std::floor(minT));
  maxBit = static_cast<float>(std::ceil(maxT));
  return n;
}

int AsyncSearch::step(const float* p, int bitPos, int h, bool off, int runMask,
                      double minT, double maxT) {
  if (bitPos >= maxBits || --budget < 0) return 0;
  // An on may not cover a stop bit; an off may run to the character's end.
  int limit = off ? charBits - h : kDataEnd - h;
  double r = *p;
  int lo = std::max(1, runCount(r / maxT + kLoBias));
  int hi = runCount(r / minT + kHiBias);
  if (p == s.pFrameEnd) return finish(bitPos, runMask, minT, maxT, hi, limit);

  hi = std::min(hi, limit);
  for (int i = lo; i <= hi; ++i) {
    // An off that reaches the stop bits must run to the character's end.
    if (off && h + i > kDataEnd - 1 && i < limit) continue;
    double u = std::max(minT, r / (i + kRunSlack));
    double v = std::min(maxT, r / (i - kRunSlack));
    if (v < u) continue;
    // i is at most limit, so the run ends at the character's end at most.
    const int next = h + i == charBits ? 0 : h + i;
    int res = step(p + 1, bitPos + i, next, !off, runMask | (1 << i), u, v);
    if (res == 0) continue;
    if (!off) {  // the on's bits are 0 (the start bit has no data bit)
      unsigned keep = ((((255u << i) + 1) << h) - 1) >> 1;
      s.cBits[bitPos / charBits] &= static_cast<unsigned char>(keep);
    }
    return res;
  }
  return 0;
}

constexpr double kAsyncFraming = 4.0;  // framing gap / longest duration
// Bit time range of a frame: no duration holds more than 9.3 bit times, the
// frame at least 31 and the shortest duration at least 0.7.
constexpr double kPerLongest = 0.1075268817204301;   // 1 / 9.3
constexpr double kPerTotal = 0.03225806451612903;    // 1 / 31
constexpr double kPerShortest = 1.4285714285714286;  // 1 / 0.7
constexpr int kAsyncCharBits = 10;                   // one stop bit
constexpr int kAsyncMinBits = 40;                    // five characters at least

}  // namespace

int Signal::decodeAsync(float* p, int bitPos, int runMask, double minT,
                        double maxT, int charBits, int minBits, float* minBit,
                        float* maxBit) {
  if (p < pFrame || p > pFrameEnd || bitPos < 0) return 0;
  if (!(minT > 0) || !(maxT > 0) || charBits <= kDataEnd ||
      charBits > kMaxCharBits)
    return 0;
  AsyncSearch search{*this, charBits, minBits, kSearchBudget};
  const int n = search.step(p, bitPos, bitPos % charBits,
                            ((p - pFrame) & 1) != 0, runMask, minT, maxT);
  if (n != 0 && minBit != nullptr) *minBit = search.minBit;
  if (n != 0 && maxBit != nullptr) *maxBit = search.maxBit;
  return n;
}

// Needs of tryAsync: more than four bursts, no preemption, and framing by
// kAsyncFraming longest durations, which is more than the longest burst
// (a burst is at most twice the longest duration) and at least as much as
// kAsyncFraming longest offs.
const Signal::FrameNeeds Signal::needsAsync =
    Signal::FrameNeeds()
        .bursts(5)
        .preemptAtMost(0)
        .gapOverLongestBurst()
        .framedOverLongestOff(kAsyncFraming);

void Signal::tryAsync() {
  const FrameView f = view();
  if (f.length() <= 4 || nPreemptLevel > 0) return;
  if (!f.framed(static_cast<float>(kAsyncFraming * f.maxDur()))) return;
  double minT = f.maxDur() * kPerLongest;
  double shortest = std::min(f.off().min1, f.on().min1);
  double maxT = std::min(f.total() * kPerTotal, shortest * kPerShortest);
  if (minT > maxT) return;
  float minBit = 0, maxBit = 0;
  int n = decodeAsync(pFrame, 0, 0, minT, maxT, kAsyncCharBits, kAsyncMinBits,
                      &minBit, &maxBit);
  if (n == 0) return;

  out.name.setF("Async%d:%.0f-%.0f:%02X.%02X..%02X.%02X", n, minBit, maxBit,
                cBits[0], cBits[1], cBits[n - 2], cBits[n - 1]);
  int half = n / 2;
  out.setDevice(cBits[half - 1]);
  out.setSubDevice(cBits[half]);
  out.setObc(cBits[half + 1]);
  out.misc.setF("%02X", cBits[0]);
  for (int k = 1; k < n; ++k) out.misc.appendF(" %02X", cBits[k]);
}

}  // namespace vespin
