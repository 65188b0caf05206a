// SPDX-License-Identifier: GPL-2.0-or-later
// The bit buffer: field readers in either bit order, bit reversal, parity,
// and the timed bit decoders that append bits by comparing durations.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/signal.h"

namespace vespin {

namespace {
constexpr int kBufferBits = 128;  // capacity of cBits

// Guards the capacity of the bit buffer. It stays active in every build:
// an append past cBits would corrupt the Signal.
[[noreturn]] void capacityFailed(const char* text, const char* file, int line,
                                 const char* function) {
  std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line,
               function, text);
  std::abort();
}
#define VESPIN_CAPACITY(cond, text) \
  ((cond) ? (void)0 : capacityFailed(text, __FILE__, __LINE__, __func__))

// The stored float at p, or 0 (the padding value) outside the stored data.
float storedOr0(const Signal& s, const float* p) {
  return s.isStored(p) ? *p : 0.0f;
}

// Advances a read cursor over one burst, stopping at the end of the store.
void stepBurst(const Signal& s, float*& p) {
  p = (s.pStoredEnd - p > 2) ? p + 2 : s.pStoredEnd;
}

// True when the count bursts from p lie in the store, so that a decoder
// reads them without the checks of storedOr0 and stepBurst: each step then
// advances by a whole burst, as stepBurst does there.
bool storedBursts(const Signal& s, const float* p, int count) {
  return count > 0 && s.isStored(p) && s.pStoredEnd - p >= 2LL * count;
}

// Reverses the 32 bits of v.
unsigned reverse32(unsigned v) {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
  return (v >> 16) | (v << 16);
}

void append(Signal& s, bool bit) {
  if (bit)
    s.cBits[s.nBit >> 3] |= static_cast<unsigned char>(1 << (s.nBit & 7));
  ++s.nBit;
}
}  // namespace

int parity(unsigned value) {
  value ^= value >> 16;
  value ^= value >> 8;
  value ^= value >> 4;
  value ^= value >> 2;
  value ^= value >> 1;
  return static_cast<int>(value & 1);
}

int Signal::getBit(int bit) {
  if (bit < 0 || bit >= kBufferBits) return 0;
  return cBits[bit >> 3] & (1 << (bit & 7));
}

unsigned Signal::getLsb(int start, int count) {
  if (count > 32) count = 32;
  unsigned result = 0;
  for (int got = 0; got < count;) {
    const int pos = start + got;
    const int offset = pos & 7;
    const int take = count - got < 8 - offset ? count - got : 8 - offset;
    if (pos >= 0 && pos < kBufferBits) {
      const unsigned bits = (cBits[pos >> 3] >> offset) & ((1u << take) - 1);
      result |= bits << got;
    }
    got += take;
  }
  return result;
}

int Signal::getMsb(int start, int count) {
  if (count > 32) count = 32;
  unsigned result = 0;
  for (int got = 0; got < count;) {
    const int pos = start + got;
    const int offset = pos & 7;
    const int take = count - got < 8 - offset ? count - got : 8 - offset;
    unsigned bits = 0;
    if (pos >= 0 && pos < kBufferBits)
      bits = (cBits[pos >> 3] >> (8 - offset - take)) & ((1u << take) - 1);
    result = (result << take) | bits;
    got += take;
  }
  return static_cast<int>(result);
}

void Signal::makeMsb() {
  int k = ((nBit + 7) >> 3) - 1;
  if (k > static_cast<int>(sizeof cBits) - 1) k = sizeof cBits - 1;
  for (; k >= 0; --k) cBits[k] = static_cast<unsigned char>(msb(cBits[k], 8));
}

int Signal::msb(int value, int count) {
  if (count <= 0) return 0;
  if (count > 32) count = 32;
  // The low count bits, reversed, end up in the top count bits.
  return static_cast<int>(reverse32(static_cast<unsigned>(value)) >>
                          (32 - count));
}

void Signal::decodeX(int nCount) {
  VESPIN_CAPACITY(nBit + nCount <= kBufferBits,
                  "nBit+nCount <= sizeof(cBits)*8");
  if (storedBursts(*this, pBit, nCount)) {
    const float sp = split;
    const float* p = pBit;
    int n = nBit;
    for (int k = 0; k < nCount; ++k, ++n) {
      const float below = sp - p[2 * k];  // float on purpose
      if (below < 0) cBits[n >> 3] |= static_cast<unsigned char>(1 << (n & 7));
    }
    nBit = n;
    pBit += 2 * nCount;
    return;
  }
  for (int k = 0; k < nCount; ++k) {
    const float below = split - storedOr0(*this, pBit);  // float on purpose
    append(*this, below < 0);
    stepBurst(*this, pBit);
  }
}

void Signal::decodeX2(int nCount) {
  VESPIN_CAPACITY(nBit + nCount <= kBufferBits,
                  "nBit+nCount <= sizeof(cBits)*8");
  if (storedBursts(*this, pBit, nCount)) {
    const float sp = split;
    const float* p = pBit;
    int n = nBit;
    for (int k = 0; k < nCount; ++k, ++n) {
      const double burst = static_cast<double>(p[2 * k]) + p[2 * k + 1];
      if (burst > sp) cBits[n >> 3] |= static_cast<unsigned char>(1 << (n & 7));
    }
    nBit = n;
    pBit += 2 * nCount;
    return;
  }
  for (int k = 0; k < nCount; ++k) {
    const double burst = static_cast<double>(storedOr0(*this, pBit)) +
                         storedOr0(*this, pBit + 1);
    append(*this, burst > split);
    stepBurst(*this, pBit);
  }
}

int Signal::checkDecodeX(int index, int count, float minBurst, float maxBurst,
                         float maxPulse) {
  VESPIN_CAPACITY(nBit + count <= kBufferBits, "nBit+count <= sizeof(cBits)*8");
  // Positions as float indices, so that no pointer leaves the store.
  const long long at = (pFrame - pDuration) + static_cast<long long>(index);
  if (at < 0 || at >= pRepeat2 - pDuration) return 0;
  if (at + 2LL * count > pEnd - pDuration) return 0;
  const float* p = pDuration + at;
  for (int k = 0; k < count; ++k, p += 2) {
    const double b = static_cast<double>(p[0]) + p[1];
    if (b < minBurst || b > maxBurst || p[0] > maxPulse) return 0;
    append(*this, b > split);
  }
  return 1;
}

int Signal::decodeRaw(int bitsRequested, float scale,
                      const RawRounding& rounding) {
  VESPIN_CAPACITY(nBit + bitsRequested < kBufferBits,
                  "nBit+bitsRequested < sizeof(cBits)*8");
  while (bitsRequested > 0) {
    if (pBit > pFrameEnd || !isStored(pBit)) return 0;
    const float x = *pBit * scale;
    const bool isOff = ((pBit - pFrame) & 1) != 0;
    const double v =
        static_cast<double>(x) + (isOff ? rounding.offBias : rounding.onBias);
    double n = std::floor(v);
    // Only whole periods count; the trailing gap may be any length.
    if (pBit < pFrameEnd && v - n > rounding.maxFrac) return 0;
    if (!(n >= 1)) return 0;  // no whole period (or a negative duration)
    if (n > bitsRequested) n = bitsRequested;
    const int bits = static_cast<int>(n);
    bitsRequested -= bits;
    for (int k = 0; k < bits; ++k) append(*this, !isOff);
    ++pBit;
  }
  return 1;
}

}  // namespace vespin
