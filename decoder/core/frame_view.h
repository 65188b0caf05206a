// SPDX-License-Identifier: GPL-2.0-or-later
// A read-only view of the frame under test: its durations and bounds, its
// duration sets and the gaps around it. A protocol test takes one with
// Signal::view() and reads the frame through it; whatever it writes (bits,
// cursor, outputs) still goes through the Signal and its Report.
//
// The view reads the Signal's live fields, so that a test which moves the
// frame end over absorbed frames sees the new end. All accessors are
// inline: taking and reading a view costs what reading the fields does.
#ifndef VESPIN_FRAME_VIEW_H
#define VESPIN_FRAME_VIEW_H

#include "core/signal.h"

namespace vespin {

class FrameView {
 public:
  explicit FrameView(const Signal& s) : s_(s) {}

  // All stored durations: once part, repeat part and its copy, extra part
  // and four zeros.
  const float* durations() const { return s_.pDuration; }
  // The frame's first duration (an on) and its trailing gap, the last
  // duration of the frame (not one past it): the frame is first()[0] ..
  // *gapPtr(), length() bursts.
  const float* first() const { return s_.pFrame; }
  const float* gapPtr() const { return s_.pFrameEnd; }
  int length() const { return s_.nFrameL; }
  // How many floats are stored from durations() on (the durations, the
  // repeat copy, the extra part and the four zeros): look-ups by index
  // compare with it before they read.
  long storedCount() const { return s_.pStoredEnd - s_.pDuration; }
  // Where the repeat part begins (the end of the once part), and its bursts.
  const float* repeatPart() const { return s_.pDuration + 2 * s_.nSingle; }
  int repeatBursts() const { return s_.nRepeat; }
  // Duration i of the frame (0 is the first on).
  float operator[](int i) const { return s_.pFrame[i]; }
  float gap() const { return *s_.pFrameEnd; }  // the trailing gap

  const setOn& on() const { return s_.sOn; }
  const setOff& off() const { return s_.sOff; }
  const setBurst& burst() const { return s_.sBurst; }

  // Whether the gaps on both sides (framed) or the off before the frame
  // (framedLeft) are at least x, as Signal::framed and framedLeft answer.
  bool framed(float x) const { return s_.framedGap >= x; }
  bool framedLeft(float x) const { return s_.leftGap >= x; }

  float leftGap() const { return s_.leftGap; }      // off before the frame
  float framedGap() const { return s_.framedGap; }  // min(gap, leftGap)
  float total() const { return s_.total; }          // durations, gap excluded
  float maxDur() const { return s_.maxDur; }        // longest inside the frame
  int freq() const { return s_.nFrameFreq; }        // carrier of the frame, Hz

 private:
  const Signal& s_;
};

inline FrameView Signal::view() const { return FrameView(*this); }

}  // namespace vespin

#endif  // VESPIN_FRAME_VIEW_H
