// SPDX-License-Identifier: GPL-2.0-or-later
// Bi-phase bit steppers and the framing predicates shared by the tests.
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace {
constexpr int kBufferBits = 128;         // capacity of cBits
constexpr double kHalfCycleUs = 500000;  // us * Hz in half a carrier cycle

void append(Signal& s, int bit) {
  if (bit != 0)
    s.cBits[s.nBit >> 3] |= static_cast<unsigned char>(1 << (s.nBit & 7));
  ++s.nBit;
}

void record(Signal& s, double deviation) {
  if (deviation > s.maxDev) s.maxDev = static_cast<float>(deviation);
  if (deviation < s.minDev) s.minDev = static_cast<float>(deviation);
}

// Reads the duration at p into v; false (not matching) outside the store.
bool read(const Signal& s, const float* p, double& v) {
  if (!s.isStored(p)) return false;
  v = *p;
  return true;
}

// A bridged dropout: first, dropout and third duration as one double one.
int bridge(Signal& s, const PhaseWindows& w, double a, double d) {
  ++s.pBit;
  double c;
  if (s.pBit >= s.pFrameEnd || !read(s, s.pBit, c)) return 0;
  const float sum = static_cast<float>(a + d + c);
  if (!inWindow(sum, w.minLong, w.maxLong)) return 0;
  s.nPhase = 1 - s.nPhase;
  ++s.pBit;
  append(s, s.nPhase);
  return 1;
}

// phaseBit2 in phase 1: the duration at the cursor is read plainly.
int plainStep(Signal& s, const Phase2Windows& w) {
  double a, b;
  if (!read(s, s.pBit, a)) return 0;
  if (!inWindow(a, w.min1T, w.max2T)) return 0;
  if (a > w.max1T) {  // double half-bit
    s.carry = static_cast<float>(a - w.nom2T);
    s.nPhase = -1;
    ++s.pBit;
    append(s, 0);
    return 1;
  }
  ++s.pBit;
  if (!read(s, s.pBit, b)) return 0;
  const double sum = a + (b - w.nom1T);
  if (sum < w.minSum1T) return 0;
  if (sum > w.maxSum1T) return s.pBit == s.pFrameEnd ? 1 : -1;
  record(s, sum - w.nomSum1T);
  append(s, 1);
  ++s.pBit;
  return 1;
}

// phaseBit2 in phase 0 or -1: the duration is corrected by the carry.
int carriedStep(Signal& s, const Phase2Windows& w) {
  double a, b;
  if (!read(s, s.pBit, a)) return 0;
  const double sum = a + s.carry;
  if (sum < w.minSum1T) return 0;
  if (sum > w.maxSum2T) return -1;
  if (sum >= w.minSum2T) {  // double half-bit
    const double error = sum - w.nomSum2T;
    record(s, s.nPhase == 0 ? error * 2 / 3 : error / 2);
    s.nPhase = 1;
    append(s, 1);
    ++s.pBit;
    return 1;
  }
  if (sum > w.maxSum1T) return 0;
  double deviation = sum - w.nomSum1T;
  if (s.nPhase == -1) {
    deviation = deviation * 2 / 3;
    s.nPhase = 0;
  }
  record(s, deviation);
  ++s.pBit;
  if (!read(s, s.pBit, b)) return 0;
  if (!inWindow(b, w.min1T, w.max1T)) return 0;
  s.carry = static_cast<float>(b - w.nom1T);
  ++s.pBit;
  append(s, 0);
  return 1;
}
}  // namespace

int Signal::phaseBit(const PhaseWindows& w) {
  double a, d;
  if (nBit >= kBufferBits || !read(*this, pBit, a)) return 0;
  if (!inWindow(a, w.minHalf, w.maxLong)) return 0;
  if (a >= w.minLong) {  // double: the bit differs from the previous one
    nPhase = 1 - nPhase;
    ++pBit;
    append(*this, nPhase);
    return 1;
  }
  if (a > w.split) return 0;
  ++pBit;
  if (!read(*this, pBit, d)) return 0;
  if (d >= w.minNext) {
    if (pBit == pFrameEnd) return 1;  // the frame has ended
    if (d > w.maxNext) return 0;
    ++pBit;
    append(*this, nPhase);  // the bit equals the previous one
    return 1;
  }
  if (d > w.maxDropout) return 0;
  return bridge(*this, w, a, d);
}

int Signal::phaseBit2(const Phase2Windows& w) {
  if (nBit >= kBufferBits) return 0;
  return nPhase > 0 ? plainStep(*this, w) : carriedStep(*this, w);
}

namespace {
bool leadFits(const float* lead, float gap, float minSum, float maxSum,
              float maxMark, float minSpace, float extraGap) {
  const float on = lead[0], off = lead[1];
  const float sum = static_cast<float>(static_cast<double>(on) + off);
  return off >= minSpace && on <= maxMark && minSum <= sum && sum <= maxSum &&
         gap >= static_cast<double>(sum) + extraGap;
}
}  // namespace

int Signal::lead_in(float minSum, float maxSum, float maxMark, float minSpace,
                    float extraGap) {
  if (pLead1 == nullptr) return 0;
  if (isStored(pLead1 + 1) && isStored(pLead1) &&
      leadFits(pLead1, lead1Gap, minSum, maxSum, maxMark, minSpace, extraGap))
    return 1;
  if (pLead2 != nullptr && isStored(pLead2) && isStored(pLead2 + 1) &&
      leadFits(pLead2, lead2Gap, minSum, maxSum, maxMark, minSpace, extraGap))
    return 1;
  return 0;
}

int Signal::framed(float x) { return framedGap >= x ? 1 : 0; }

int Signal::framedLeft(float x) { return leftGap >= x ? 1 : 0; }

int Signal::unmodulated(float x) {
  return static_cast<double>(nFrameFreq) * x < kHalfCycleUs ? 1 : 0;
}

}  // namespace vespin
