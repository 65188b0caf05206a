// SPDX-License-Identifier: GPL-2.0-or-later
// Signal construction: the float copy of the caller's durations, the option
// inputs, and the carrier frequency measured from per-burst cycle counts.
#include "core/signal.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace vespin {

namespace {
constexpr float kEndlessGap = 999999;  // us: final off of a once-only signal
constexpr int kDefaultLevel = 2;       // context words 0 and 1 only
constexpr int kFreqDataLevel = 8;      // lowest level with carrier data
constexpr int kFreqDataWord = 6;       // context word referring to it
constexpr int kPadding = 4;            // zero floats after the data
// Most bursts a signal may hold, so that float indices (2 per burst) of the
// once part, the repeat part and its copy stay well inside int.
constexpr long long kMaxBursts = INT_MAX / 4;

// Whether short signals are stored in the Signal itself. Not under the
// address sanitizer, which bounds reads of a heap block exactly.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kStoreLocally = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kStoreLocally = false;
#else
constexpr bool kStoreLocally = true;
#endif
#else
constexpr bool kStoreLocally = true;
#endif

// The negation of an option input below -1, without overflow.
int optionValue(int input) { return input == INT_MIN ? INT_MAX : -input; }
}  // namespace

Signal::Signal(unsigned int* context, int* bursts, int freq,
               int singleBurstCount, int repeatBurstCount, char* protocol,
               int* device, int* subDevice, int* obc, int* hex, char* misc,
               char* error)
    : pContext(context),
      pDuration(nullptr),
      pRepeat2(nullptr),
      pEnd(nullptr),
      nSingle(singleBurstCount > 0 ? singleBurstCount : 0),
      nRepeat(repeatBurstCount > 0 ? repeatBurstCount : 0),
      nExtra(0),
      nFrameFreq(freq),
      nFreq(freq),
      pFrame(nullptr),
      pFrameEnd(nullptr),
      nFrameL(2),
      nDecoder(0),
      nPreemptSpan(0),
      nPreemptLevel(0),
      nFrames(0),
      hasRepeatPart(0),
      nDittos(0),
      nSingleOrig(0),
      altForm(0),
      contextLevel(kDefaultLevel),
      xmpDecoded(0),
      zContext{0, 0},
      pFreqData(nullptr),
      total(0),
      maxDur(0),
      cBits{},
      pSuffix(""),
      aminoPair(0),
      zaptorPair(0),
      nBit(0),
      nPhase(0),
      pBit(nullptr),
      pLead1(nullptr),
      pLead2(nullptr),
      split(0),
      minDev(0),
      maxDev(0),
      carry(0),
      lead1Gap(0),
      lead2Gap(0),
      leftGap(0),
      framedGap(0),
      out(protocol, misc, error, device, subDevice, obc, hex) {
  const int S = nSingle, R = nRepeat;
  nRepeatGiven = R;
  pCallerBursts = bursts;
  optionsGiven = *device < -1 || *subDevice < -1;
  hasRepeatPart = (R >= 1 || *device < -1) ? 1 : 0;
  const long long E =
      (R >= 1 && *device < -1) ? -static_cast<long long>(*device) : 0;
  if (*subDevice < -1) contextLevel = optionValue(*subDevice);
  if (contextLevel >= kFreqDataLevel) {
    // The carrier data is referred to by the word itself; a 32-bit word can
    // hold an address only where addresses are 32 bits wide.
    if constexpr (sizeof(unsigned*) <= sizeof(unsigned)) {
      pFreqData = reinterpret_cast<unsigned*>(
          static_cast<uintptr_t>(pContext[kFreqDataWord]));
    }
  }

  const long long storedBursts = S + 2LL * R + E;
  if (storedBursts > kMaxBursts) throw std::length_error("signal too long");
  const size_t floats = static_cast<size_t>(2 * storedBursts + kPadding);
  const bool local =
      kStoreLocally && floats <= static_cast<size_t>(kLocalFloats);
  pDuration = local ? localStore : new float[floats];
  pStoredEnd = pDuration + floats;

  const long long given = 2LL * (S + R);
  for (long long k = 0; k < given; ++k)
    pDuration[k] = static_cast<float>(bursts[k]);
  std::memcpy(pDuration + given, pDuration + 2 * S, 2 * R * sizeof(float));
  for (long long k = 0; k < 2 * E; ++k)
    pDuration[given + 2 * R + k] = static_cast<float>(bursts[given + k]);
  for (int k = 0; k < kPadding; ++k) pDuration[floats - kPadding + k] = 0;

  if (E > 0) {
    // Once part, repeat part twice and extra part become one once part.
    nSingleOrig = S + 2 * R;
    nSingle = static_cast<int>(storedBursts);
    nRepeat = 0;
  }
  if (nRepeat == 0 && nSingle > 0) pDuration[2 * nSingle - 1] = kEndlessGap;
  pRepeat2 = pDuration + 2 * (nSingle + nRepeat);
  pEnd = pRepeat2 + 2 * nRepeat;
}

Signal::~Signal() {
  if (pDuration != localStore) delete[] pDuration;
}

int Signal::getFreq(int start, int end) {
  if (pFreqData == nullptr) return 0;
  const int stored = nSingle + 2 * nRepeat;
  if (start < 0) start = 0;
  if (end > stored) end = stored;
  // Bursts of the stored repeat copy (and the extra part behind it) were
  // given once by the caller: map them back onto the caller's data.
  const int once = nSingleOrig > 0 ? nSingleOrig - 2 * nRepeatGiven : nSingle;
  long long cycles = 0;
  double time = 0;
  for (int i = start; i < end; ++i) {
    const int k = i >= once + nRepeatGiven ? i - nRepeatGiven : i;
    cycles += static_cast<int16_t>(pFreqData[k] & 0xFFFF);
    time += pDuration[2 * i];
  }
  // One cycle per burst means the signal is not modulated.
  if (cycles == end - start || !(time > 0)) return 0;
  const double hz = static_cast<double>(cycles) * 1000000 / time;
  if (hz >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (hz <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(hz);
}

}  // namespace vespin
