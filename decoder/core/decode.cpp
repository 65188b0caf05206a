// The frame scan: choose the bursts at which a frame may begin, grow each
// frame one burst at a time, keep the duration sets current, and run the
// protocol tests in table order until one of them writes a protocol name.
#include <algorithm>

#include "core/signal.h"

// The protocol tests in the order they are run. tryGap's index is kept in
// gapDecoder; the finishing step and the context words refer to indices.
const Signal::TestFn Signal::Funcs[Signal::kTests] = {
    &Signal::tryXMP,
    &Signal::tryZenith,
    &Signal::tryX10,
    &Signal::tryXX,
    &Signal::tryTDC,
    &Signal::trySejin,
    &Signal::tryQ1,
    &Signal::tryQ2,
    &Signal::tryDirecTV,
    &Signal::trySomfy,
    &Signal::tryGap,
    &Signal::tryRC5,
    &Signal::tryRC6,
    &Signal::tryCanalSat,
    &Signal::tryNokia,
    &Signal::tryPCTV,
    &Signal::tryF12,
    &Signal::trySony,
    &Signal::trySingleBurstSize,
    &Signal::tryGXB,
    &Signal::tryAsync,
    &Signal::tryAirboard,
    &Signal::tryAirAsync,
    &Signal::tryAK,
    &Signal::trySunfire,
    &Signal::tryGrundig16,
    &Signal::tryPid13,
    &Signal::tryLutron,
};

namespace {
constexpr int kGapTest = 10;           // index of tryGap in Funcs
constexpr int kMaxFrameBursts = 100;   // longest frame the scan offers
constexpr float kFirstLeftGap = 1e9f;  // us: "gap" before the first burst
constexpr float kLongLeadOn = 14000;   // us: an on this long starts a frame
// Context word fields.
constexpr unsigned kStartMask = 0xFFFFF;  // word 0 bits 0-19: burst index
constexpr int kSpanShift = 20;            // word 0 bits 20-31: span
constexpr unsigned kSpanMask = 0xFFF;
constexpr unsigned kTestMask = 0xFF;  // word 1 bits 0-7: next test
constexpr int kLevelShift = 8;        // word 1 bits 8-15: level
constexpr unsigned kLevelMask = 0xFF;
constexpr int kLengthShift = 16;  // word 1 bits 16-31: frame length - 2
constexpr unsigned kLengthMask = 0xFFFF;

// The off duration in front of burst i.
float leftGapOf(const Signal& s, int i) {
  if (i == 0) return kFirstLeftGap;
  float gap = s.pDuration[2 * i - 1];
  // The repeat part, when sent again, follows its own last off.
  if (i == s.nSingle && s.nRepeat > 0)
    gap = std::max(gap, s.pDuration[2 * (s.nSingle + s.nRepeat) - 1]);
  return gap;
}

// Burst i can begin a frame: it starts a part, it is shorter than the
// previous burst's off plus half its on, or its on is a long lead-in.
bool canStartFrame(const Signal& s, int i) {
  const float* p = s.pDuration + 2 * i;
  if (i == 0 || i == s.nSingle || p[0] > kLongLeadOn) return true;
  return 0.5 * p[-2] + p[-1] > static_cast<double>(p[0]) + p[1];
}

void recordContext(Signal& s, unsigned start) {
  s.pContext[0] =
      ((static_cast<unsigned>(s.nPreemptSpan) & kSpanMask) << kSpanShift) +
      start;
  s.pContext[1] =
      ((static_cast<unsigned>(s.nFrameL - 2) & kLengthMask) << kLengthShift) +
      ((static_cast<unsigned>(s.nPreemptLevel) & kLevelMask) << kLevelShift) +
      s.nDecoder;
}

// Runs the tests on the frame starting at burst i, growing it up to maxLen
// bursts. Returns true when a test reported; the context is then recorded.
bool scanFrame(Signal& s, int i, int maxLen) {
  float* p = s.pFrame;
  int len = s.nFrameL;
  s.total = 0;
  for (int k = 1; k < len; ++k, p += 2) {
    s.sOn.insert(p);
    s.sOff.insert(p + 1);
    s.sBurst.insert1(p);
    s.total += p[0];
    s.total += p[1];
  }
  s.sBurst.findMid();
  const Signal::TestFn* funcs = s.pFuncs;
  for (;;) {
    // p is the last burst; its off is the trailing gap.
    s.sOn.insert(p);
    s.maxDur = std::max(s.sOff.max1, s.sOn.max1);
    s.total += p[0];
    s.framedGap = s.leftGap <= p[1] ? s.leftGap : p[1];
    s.nFrameFreq = (s.contextLevel > 4 && s.pFreqData != nullptr)
                       ? s.getFreq(i, i + len)
                       : s.nFreq;
    while (s.nDecoder < Signal::kTests) {
      // Tests must leave the frame as they found it unless they report.
      s.pFrameEnd = p + 1;
      s.nFrameL = len;
      (s.*funcs[s.nDecoder])();
      ++s.nDecoder;
      if (s.pProtocol[0] != 0) {
        if (s.nPendingLevel > s.nPreemptLevel ||
            (s.nPendingLevel == s.nPreemptLevel &&
             s.nPendingSpan > s.nPreemptSpan)) {
          s.nPreemptLevel = s.nPendingLevel;
          s.nPreemptSpan = s.nPendingSpan;
        }
        recordContext(s, static_cast<unsigned>(i));
        return true;
      }
    }
    s.nDecoder = 0;
    s.pFrameEnd = p + 1;
    s.nFrameL = len;
    if (len >= maxLen) return false;
    // The old trailing gap becomes an interior off.
    s.total += p[1];
    s.sBurst.insert(p);
    s.sOff.insert(p + 1);
    s.nFrameL = ++len;
    p += 2;
  }
}
}  // namespace

void Signal::decode() {
  gapDecoder = kGapTest;
  pProtocol[0] = pMisc[0] = pError[0] = 0;
  *pDevice = *pSubDevice = *pOBC = -1;
  for (int k = 0; k < 4; ++k) pHex[k] = -1;

  const unsigned w0 = pContext[0], w1 = pContext[1];
  const long long i0 = w0 & kStartMask;
  nPreemptSpan = static_cast<int>(w0 >> kSpanShift);
  nFrameL = static_cast<int>(w1 >> kLengthShift) + 2;
  nDecoder = w1 & kTestMask;
  nPreemptLevel = static_cast<int>((w1 >> kLevelShift) & kLevelMask);
  nPendingLevel = nPendingSpan = 0;

  pRepeat2 = pDuration + 2 * (nSingle + nRepeat);
  pEnd = pRepeat2 + 2 * nRepeat;
  const int stored = nSingle + 2 * nRepeat;
  // Frames start in the once part and the first copy of a repeat part of
  // two or more bursts; a one-burst repeat part at that burst; without a
  // repeat part anywhere but at the last burst. A start must also fit the
  // context's burst field (0xFFFFF itself marks a finished scan).
  int last = nRepeat > 1 ? nSingle + nRepeat : stored - 1;
  last = static_cast<int>(std::min<long long>(last, kStartMask));

  for (int i = static_cast<int>(std::min<long long>(i0, last)); i < last; ++i) {
    pFrame = pDuration + 2 * i;
    leftGap = leftGapOf(*this, i);
    // A resumed frame must lie inside the stored bursts.
    if (canStartFrame(*this, i) && nFrameL <= stored - i) {
      if (scanFrame(*this, i, std::min(stored - i, kMaxFrameBursts))) return;
      sOn.clear();
      sOff.clear();
      sBurst.clear();
    }
    nFrameL = 2;
    if (--nPreemptSpan <= 0) nPreemptLevel = nPreemptSpan = 0;
  }
}

void Signal::setPreempt(int level) {
  if (level > nPreemptLevel ||
      (level == nPreemptLevel && nFrameL > nPreemptSpan)) {
    nPreemptLevel = level;
    nPreemptSpan = nFrameL;
  }
}

void Signal::setzContext() {
  const unsigned start = static_cast<unsigned>(pFrame - pDuration) / 2;
  zContext[0] = static_cast<int>(
      start +
      ((static_cast<unsigned>(nPreemptSpan) & kSpanMask) << kSpanShift));
  zContext[1] = static_cast<int>(
      ((static_cast<unsigned>(nFrameL - 2) & kLengthMask) << kLengthShift) +
      ((static_cast<unsigned>(nPreemptLevel) & kLevelMask) << kLevelShift) +
      nDecoder + 1);
}

void Signal::cleanup() {
  for (auto& b : cBits) b = 0;
  nBit = 0;
  nPhase = 0;
  pBit = pFrame;
}
