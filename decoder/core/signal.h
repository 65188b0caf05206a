// SPDX-License-Identifier: GPL-2.0-or-later
// The decoder's working object: one Signal is built per Vespin call over a
// float copy of the caller's durations. The frame scan, the result
// finishing, the primitives and all protocol tests are its member functions;
// the members below are the state they share: the durations, the frame
// under test, its duration sets and the caller's outputs.
//
// Members are public on purpose: protocol sources keep their own small
// helpers as file-local functions that read the frame through a Signal&.
#ifndef VESPIN_SIGNAL_H
#define VESPIN_SIGNAL_H

#include "core/duration_sets.h"
#include "core/report.h"
#include "core/stepper_windows.h"

namespace vespin {

class FrameView;  // core/frame_view.h

// Locals of the gap test that its per-bit-count branches read.
struct GapFrame {
  float T;    // 2 * sBurst.max1 - sBurst.min1: shortest gap between frames
  float G;    // off in front of the frame, capped at the trailing gap
  float gap;  // the trailing gap, *pFrameEnd
  int K;      // lead-in kind: 0, 1 Proton, 2 Viewstar, 4 Konka, 8 Feelux,
              // 16 Samsung36
};

// Parity of all 32 bits: 1 when an odd number of bits is set.
int parity(unsigned value);

class Signal {
 public:
  // A protocol test; the dispatch table holds kTests of them in run order,
  // one per row of protocol_tests.def.
  using TestFn = void (Signal::*)();
  static constexpr int kTests = 0
#define PROTOCOL_TEST(id, name, coding) +1
#include "core/protocol_tests.def"
#undef PROTOCOL_TEST
      ;
  static const TestFn Funcs[kTests];

  // What a protocol test needs of a frame before it looks any further. A
  // frame that lacks any of it makes the test return at once, without
  // writing anything, so the frame scan does not call the test there
  // (most tests need a trailing gap that a frame ending inside a signal
  // does not have). Each protocol source defines its test's entry next to
  // the test, from the constants of the test's own first checks, and keeps
  // the two in step; an entry may need less than its test, never more.
  struct FrameNeeds {
    static constexpr int kListedLengths = 128;  // lengths a list can hold

    int minBursts = 0;        // nFrameL at least ...
    int maxBursts = 1 << 30;  // ... and at most
    // When listed: nFrameL is one of the listed lengths (below 128).
    bool listed = false;
    unsigned long long lengths[2] = {0, 0};
    double minGap = 0;              // *pFrameEnd at least, compared as double
    float minFramed = 0;            // framedGap at least (framed(minFramed))
    float minLeft = 0;              // leftGap at least (framedLeft(minLeft))
    bool gapOverBursts = false;     // *pFrameEnd at least sBurst.max1
    bool framedOverTotal = false;   // framedGap at least total
    int maxPreemptLevel = 1 << 30;  // declines when nPreemptLevel is above
    // total within [minTotal, maxTotal], compared as double.
    double minTotal = 0, maxTotal = 0;  // maxTotal 0: no upper bound
    // pFrame[0] within [minFirstOn, maxFirstOn], compared as double.
    double minFirstOn = 0, maxFirstOn = 0;  // maxFirstOn 0: none
    // framedGap at least float(framedPerOff * sOff.max1) (0: none).
    double framedPerOff = 0;
    // *pFrameEnd at least this when the frame ends in the once part.
    double minGapInOnce = 0;
    // The first burst (pFrame[0] + pFrame[1], as the burst set sums it)
    // within [minFirstBurst, maxFirstBurst], compared as double. It is an
    // interior burst of every frame, so sBurst.min1 is at most it and
    // sBurst.max1 at least it.
    double minFirstBurst = 0, maxFirstBurst = 0;  // maxFirstBurst 0: none
    // sBurst.max1 within [minPerFirst, maxPerFirst] times the first burst,
    // compared as double.
    double minPerFirst = 0, maxPerFirst = 0;  // maxPerFirst 0: none
    // For a test of frames of three bursts or more: when the first burst is
    // above 0, the second burst (as the burst set sums it) within
    // [minSecondPerFirst, maxSecondPerFirst] times the first, compared as
    // double with the first taken as the lower (for the lower bound) or the
    // higher (for the upper) of its exact sum and the set's value of it. At
    // most one burst of the set lies below sBurst.min2, and one above max2.
    double minSecondPerFirst = 0, maxSecondPerFirst = 0;  // 0: none
    // A need the test checks itself: given the frame's start (pFrame and
    // leftGap are set), its last burst and its longest burst (as the burst
    // set holds it), true when the frame lacks it. The duration sets and
    // the frame end are not set when it is called: a check works out what
    // else it needs from the durations. A lasting one stays lacking at
    // every longer frame of a start once a frame of it lacks it.
    using OwnCheck = bool (*)(const Signal& s, const float* last,
                              float longestBurst);
    OwnCheck ownCheck = nullptr;
    bool ownLasting = false;  // ownCheck's need is a lasting one

    constexpr FrameNeeds bursts(int lo, int hi = 1 << 30) const {
      FrameNeeds n = *this;
      n.minBursts = lo;
      n.maxBursts = hi;
      return n;
    }
    constexpr FrameNeeds length(int L) const {
      FrameNeeds n = *this;
      n.listed = true;
      if (L >= 0 && L < kListedLengths) n.lengths[L / 64] |= 1ull << (L % 64);
      return n;
    }
    constexpr FrameNeeds gap(double x) const {
      FrameNeeds n = *this;
      n.minGap = x;
      return n;
    }
    constexpr FrameNeeds framed(float x) const {
      FrameNeeds n = *this;
      n.minFramed = x;
      return n;
    }
    constexpr FrameNeeds framedLeft(float x) const {
      FrameNeeds n = *this;
      n.minLeft = x;
      return n;
    }
    constexpr FrameNeeds gapOverLongestBurst() const {
      FrameNeeds n = *this;
      n.gapOverBursts = true;
      return n;
    }
    constexpr FrameNeeds framedOverFrame() const {
      FrameNeeds n = *this;
      n.framedOverTotal = true;
      return n;
    }
    constexpr FrameNeeds preemptAtMost(int level) const {
      FrameNeeds n = *this;
      n.maxPreemptLevel = level;
      return n;
    }
    constexpr FrameNeeds totalWithin(double lo, double hi) const {
      FrameNeeds n = *this;
      n.minTotal = lo;
      n.maxTotal = hi;
      return n;
    }
    constexpr FrameNeeds firstOnWithin(double lo, double hi) const {
      FrameNeeds n = *this;
      n.minFirstOn = lo;
      n.maxFirstOn = hi;
      return n;
    }
    constexpr FrameNeeds framedOverLongestOff(double factor) const {
      FrameNeeds n = *this;
      n.framedPerOff = factor;
      return n;
    }
    constexpr FrameNeeds gapInOncePart(double x) const {
      FrameNeeds n = *this;
      n.minGapInOnce = x;
      return n;
    }
    constexpr FrameNeeds firstBurstWithin(double lo, double hi) const {
      FrameNeeds n = *this;
      n.minFirstBurst = lo;
      n.maxFirstBurst = hi;
      return n;
    }
    constexpr FrameNeeds secondBurstPerFirst(double lo, double hi) const {
      FrameNeeds n = *this;
      n.minSecondPerFirst = lo;
      n.maxSecondPerFirst = hi;
      return n;
    }
    constexpr FrameNeeds longestBurstPerFirst(double lo, double hi) const {
      FrameNeeds n = *this;
      n.minPerFirst = lo;
      n.maxPerFirst = hi;
      return n;
    }
    constexpr FrameNeeds lasting(OwnCheck check) const {
      FrameNeeds n = *this;
      n.ownCheck = check;
      n.ownLasting = true;
      return n;
    }
    constexpr FrameNeeds checked(OwnCheck check) const {
      FrameNeeds n = *this;
      n.ownCheck = check;
      n.ownLasting = false;
      return n;
    }
    // Whether a frame of L bursts can meet the length needs.
    constexpr bool allowsLength(int L) const {
      if (L < minBursts || L > maxBursts) return false;
      if (!listed) return true;
      return L >= 0 && L < kListedLengths && (lengths[L / 64] >> (L % 64) & 1);
    }
  };
  // The needs of the tests of Funcs, in the same order.
  static const FrameNeeds* const Needs[kTests];
#define PROTOCOL_TEST(id, name, coding) static const FrameNeeds needs##id;
#include "core/protocol_tests.def"
#undef PROTOCOL_TEST

  Signal(unsigned int* context, int* bursts, int freq, int singleBurstCount,
         int repeatBurstCount, char* protocol, int* device, int* subDevice,
         int* obc, int* hex, char* misc, char* error);
  ~Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // The frame under test, read-only (core/frame_view.h).
  FrameView view() const;

  // --- core (decoder/core) -------------------------------------------------
  int getFreq(int start, int end);
  // The frame scan (frame_scan.cpp): from the frame the context words name,
  // runs the protocol tests on every frame until one writes a protocol name.
  void scanFrames();
  // One Vespin call (finish.cpp): the scan, then the finishing step that
  // counts the frames repeating the decoding and writes the outputs and the
  // context words for the next call.
  void nextDecoding();
  void setPreempt(int level);
  void setzContext();
  void cleanup();

  // --- bit fields and timed bit decoders (decoder/primitives) -------------
  int getBit(int bit);
  unsigned getLsb(int start, int count);
  int getMsb(int start, int count);
  void makeMsb();
  int msb(int value, int count);
  void decodeX(int nCount);
  void decodeX2(int nCount);
  int checkDecodeX(int index, int count, float minBurst, float maxBurst,
                   float maxPulse);
  int decodeRaw(int bitsRequested, float scale, const RawRounding& rounding);

  // --- bi-phase steppers and framing tests (decoder/primitives) -----------
  int phaseBit(const PhaseWindows& w);
  int phaseBit2(const Phase2Windows& w);
  int lead_in(float minSum, float maxSum, float maxMark, float minSpace,
              float extraGap);
  int framed(float x);
  int framedLeft(float x);
  int unmodulated(float x);

  // --- protocol tests, one per row of protocol_tests.def ----------------
#define PROTOCOL_TEST(id, name, coding) void try##id();
#include "core/protocol_tests.def"
#undef PROTOCOL_TEST
  // The gap test's rule for one-cluster frames of equal data bits; the frame
  // scan runs it on a frame only after every test declined it. True when it
  // reported (as the gap test).
  bool tryGapEqualBits();  // protocols/gap/gap.cpp

  // Helpers of individual tests.
  int moreBlaupunkt(int count);  // protocols/xx.cpp
  // Explains the frame from p as asynchronous characters; the number of
  // characters, 0 when none. *minBit and *maxBit (when given) receive the
  // bit time range that explains it, rounded out to whole microseconds.
  int decodeAsync(float* p, int bitPos, int runMask, double minT, double maxT,
                  int charBits, int minBits, float* minBit = nullptr,
                  float* maxBit = nullptr);  // protocols/async.cpp

  // The gap test itself; with equalBits its rule for equal data bits.
  void gapTest(bool equalBits);  // protocols/gap/gap.cpp
  // Branches of the gap test by decoded bit count. Each returns true when
  // the gap test ends there (a decoding was written, or the branch decided
  // there is none) and false to fall back to the generic "Gap-" result.
  bool gapBits5(const GapFrame& g);   // protocols/gap/gap_short.cpp
  bool gapBits6(const GapFrame& g);   // protocols/gap/gap_short.cpp
  bool gapBits10(const GapFrame& g);  // protocols/gap/gap_short.cpp
  bool gapBits11(const GapFrame& g);  // protocols/gap/gap_short.cpp
  bool gapBits12(const GapFrame& g);  // protocols/gap/gap_short.cpp
  bool gapBits13(const GapFrame& g);  // protocols/gap/gap_short.cpp
  bool gapBits15(const GapFrame& g);  // protocols/gap/sharp_denon.cpp
  bool gapBits16(const GapFrame& g);  // protocols/gap/gap16.cpp
  bool gapBits17(const GapFrame& g);  // protocols/gap/gap_mid.cpp
  bool gapBits19(const GapFrame& g);  // protocols/gap/gap_mid.cpp
  bool gapBits20(const GapFrame& g);  // protocols/gap/gap_mid.cpp
  bool gapBits22(const GapFrame& g);  // protocols/gap/gap_mid.cpp
  bool gapBits24(const GapFrame& g);  // protocols/gap/gap24.cpp
  bool gapBits32(const GapFrame& g);  // protocols/gap/nec.cpp
  bool gapBits37(const GapFrame& g);  // protocols/gap/gap_mid.cpp
  bool gapBits40(const GapFrame& g);  // protocols/gap/gap_mid.cpp
  bool gapBits42(const GapFrame& g);  // protocols/gap/nec.cpp
  bool gapBits48(const GapFrame& g);  // protocols/gap/kaseikyo.cpp
  bool gapBits56(const GapFrame& g);  // protocols/gap/kaseikyo.cpp

  // --- the shared state: durations, frame, duration sets, outputs --------
  unsigned int* pContext;   // the caller's context words
  float* pDuration;         // owned: once, repeat, repeat copy, extra, 4 zeros
  float* pRepeat2;          // start of the second copy of the repeat part
  float* pEnd;              // end of the second copy of the repeat part
  int nSingle;              // once-part bursts (after merging)
  int nRepeat;              // repeat-part bursts (0 after merging)
  int nExtra;               // extra-part bursts (0 after merging)
  int nFrameFreq;           // carrier frequency (Hz) of the current frame
  int nFreq;                // carrier frequency (Hz) given by the caller
  float* pFrame;            // first duration (an on) of the current frame
  float* pFrameEnd;         // the current frame's trailing gap
  int nFrameL;              // current frame length in bursts
  unsigned nDecoder;        // index in the dispatch table of the running test
  int nPreemptSpan;         // frame starts the live preemption still covers
  int nPreemptLevel;        // level of the live preemption, 0 = none
  int nFrames;              // frames counted for the current decoding
  int hasRepeatPart;        // caller gave a repeat part or the device option
  int nDittos;              // dittos absorbed by the gap test, -1 non-repeating
  int nSingleOrig;          // burst where the merged extra part begins, or 0
  int altForm;              // alternative-form flag of a decoding
  int contextLevel;         // the caller's context level L
  int xmpDecoded;           // the XMP test has written an XMP decoding
  int zContext[2];          // context snapshot taken by setzContext
  unsigned int* pFreqData;  // per-burst carrier cycle counts, or null
  float total;   // sum of the frame's durations, trailing gap excluded
  float maxDur;  // longest duration inside the frame
  unsigned char cBits[16];  // decoded bits; bit i is bit i%8 of byte i/8
  const char* pSuffix;      // suffix for an NEC-family name, "" at first
  int aminoPair;            // tryCanalSat saw an Amino start/end pair
  int zaptorPair;           // tryCanalSat saw a Zaptor start/end pair
  int nBit;                 // number of bits in cBits
  int nPhase;               // bi-phase stepper state
  float* pBit;              // read cursor over the frame's durations
  const float* pLead1;      // lead-in candidates, or null
  const float* pLead2;
  // The short/long threshold of the timed decoders (decodeX, decodeX2,
  // checkDecodeX) and of the gap test's branches; each test that reads it
  // sets it first.
  float split;
  // phaseBit2 state: the range of the recorded deviations and the error
  // of the last half-bit, carried into the next duration.
  float minDev, maxDev, carry;
  float lead1Gap, lead2Gap;  // gaps that must frame the lead-in candidates
  float leftGap;             // off before the frame, 1e9 before the first burst
  float framedGap;           // smaller of the trailing gap and leftGap
  // The caller's texts and numbers, the frame kinds and the preemption
  // request.
  Report out;
  setOn sOn;
  setOff sOff;
  setBurst sBurst;

  // --- bookkeeping of this implementation: the dispatch table, storage
  // bounds and the caller's own buffers ------------------------------------
  // The dispatch table the frame scan runs: Funcs. Unit tests of the scan
  // and the finishing step point it at a table of fake tests.
  const TestFn* pFuncs = Funcs;
  float* pStoredEnd = nullptr;  // one past the last stored float (the zeros)
  int nRepeatGiven = 0;         // the caller's repeat-part bursts
  const int* pCallerBursts = nullptr;  // the caller's durations
  bool optionsGiven = false;    // the caller gave a device or sub-device option
  bool frameCountRead = false;  // a test read nFrames (see rescan_memo.h)
  // Room for the stored floats of most signals, so that their calls do not
  // allocate; pDuration points here or at a heap block of its own.
  static constexpr int kLocalFloats = 512;
  float localStore[kLocalFloats];

  // True when p points at a stored float: the durations, the repeat copy,
  // the extra part or one of the four trailing zeros. Look-ups that fail it
  // count as not matching.
  bool isStored(const float* p) const {
    return p >= pDuration && p < pStoredEnd;
  }
};

}  // namespace vespin

#endif  // VESPIN_SIGNAL_H
