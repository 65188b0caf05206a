// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers shared by the branches of the pulse-distance (gap) test.
//
// F[j] is the j-th duration counted from the frame's first on and P[j] the
// j-th duration counted from the frame's trailing gap (P[1] is the first on
// after the frame, P[-1] the frame's last on). Look-ups outside the stored
// durations (the data and the four zeros that pad it) never read memory:
// they report "not there", which the branches treat as not matching.
#ifndef VESPIN_GAP_UTIL_H
#define VESPIN_GAP_UTIL_H

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace gaputil {

// The duration at index `index` (counted from f.durations()) into v; false
// when it is not stored. Works on indices so that no pointer outside the
// array is formed.
inline bool storedAt(const FrameView& f, long index, float& v) {
  if (index < 0 || index >= f.storedCount()) return false;
  v = f.durations()[index];
  return true;
}

// F[j] into v; false when it lies outside the stored durations.
inline bool frameAt(const Signal& s, int j, float& v) {
  const FrameView f = s.view();
  return storedAt(f, (f.first() - f.durations()) + j, v);
}

// P[j] into v; false when it lies outside the stored durations.
inline bool afterGap(const Signal& s, int j, float& v) {
  const FrameView f = s.view();
  return storedAt(f, (f.gapPtr() - f.durations()) + j, v);
}

// Absorbs ditto frames of `bursts` bursts behind the frame while
// fits(P) holds, where P points at the current trailing gap (so the ditto
// is P[1] .. P[2 * bursts]). A ditto is only examined while its last
// duration lies before pEnd, so fits may read P[1] .. P[2 * bursts] freely.
// Each absorbed ditto advances pFrameEnd and nFrameL over it, so that the
// scan resumes behind it. Returns the number absorbed, also in nDittos.
template <class Fits>
int absorbDittos(Signal& s, int bursts, Fits fits) {
  s.nDittos = 0;
  while ((s.pFrameEnd - s.pDuration) + 2 * bursts < s.pEnd - s.pDuration &&
         fits(static_cast<const float*>(s.pFrameEnd))) {
    ++s.nDittos;
    s.pFrameEnd += 2 * bursts;
    s.nFrameL += bursts;
  }
  return s.nDittos;
}

// The 48-bit NEC variant (nec.cpp): true when it reported the frame.
bool gapNec48(Signal& s, const GapFrame& g);

// The equal-bits rule of the gap test (gap.cpp, Signal::tryGapEqualBits)
// is on unless a test turns it off to compare old and new decodings.
void setEqualBits(bool on);
// For such tests: how many decodings the rule made in this process, and
// the frame of the last (its first burst and its length in bursts, before
// a branch absorbed any ditto).
struct EqualBitsFrame {
  int start = -1;
  int bursts = 0;
};
unsigned long equalBitsReports();
EqualBitsFrame lastEqualBitsFrame();

}  // namespace gaputil

}  // namespace vespin

#endif  // VESPIN_GAP_UTIL_H
