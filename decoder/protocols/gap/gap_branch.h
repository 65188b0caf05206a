// SPDX-License-Identifier: GPL-2.0-or-later
// Small helpers shared by the gap test's named branches
// (Sharp/Denon, 16-bit, 24-bit, 17- to 40-bit and short-frame codes).
#ifndef VESPIN_GAP_BRANCH_H
#define VESPIN_GAP_BRANCH_H

#include "core/frame_view.h"
#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace gapbranch {

// Byte j of the decoded bits.
inline int byteAt(const Signal& s, int j) { return s.cBits[j]; }

// lead_in with every bound given as a multiple of split (the margin too).
inline bool leadInSplit(Signal& s, double minSum, double maxSum, double maxOn,
                        double minOff, double margin) {
  const double sp = s.split;
  return s.lead_in(units(minSum, sp), units(maxSum, sp), units(maxOn, sp),
                   units(minOff, sp), units(margin, sp)) != 0;
}

// True when a burst precedes the frame in the stored signal.
inline bool hasBurstBefore(const Signal& s) {
  return s.view().first() > s.view().durations();
}

}  // namespace gapbranch

}  // namespace vespin

#endif  // VESPIN_GAP_BRANCH_H
