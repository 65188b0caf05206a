// SPDX-License-Identifier: GPL-2.0-or-later
// Small helpers for writing the results of the gap test's named branches
// (Sharp/Denon, 16-bit, 24-bit, 17- to 40-bit and short-frame codes).
#ifndef VESPIN_GAP_BRANCH_H
#define VESPIN_GAP_BRANCH_H

#include <cstdio>
#include <cstring>

#include "core/signal.h"
#include "core/timing.h"

namespace vespin {

namespace gapbranch {

inline void setName(Signal& s, const char* name) {
  std::snprintf(s.pProtocol, kTextSize, "%s", name);
}

inline void appendName(Signal& s, const char* suffix) {
  size_t len = std::strlen(s.pProtocol);
  if (len + 1 < size_t(kTextSize))
    std::snprintf(s.pProtocol + len, kTextSize - len, "%s", suffix);
}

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
inline bool hasBurstBefore(const Signal& s) { return s.pFrame > s.pDuration; }

}  // namespace gapbranch

}  // namespace vespin

#endif  // VESPIN_GAP_BRANCH_H
