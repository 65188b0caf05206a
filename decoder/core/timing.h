// SPDX-License-Identifier: GPL-2.0-or-later
// Protocol timing written in units: a bound is a multiple of the
// protocol's unit (1.3 * kRc5Unit), computed in double and rounded once to
// float. Where a protocol's bounds were once written as computed floats,
// compile-time checks next to its table pin each bound to that value.
//
// The match helpers compare exactly as the plain expressions they stand
// for, in the types the arguments have after the usual promotions (a float
// duration against a float bound in float, a double sum in double).
#ifndef VESPIN_TIMING_H
#define VESPIN_TIMING_H

namespace vespin {

// `multiple` units of `unit` microseconds, as a float bound.
constexpr float units(double multiple, double unit) {
  return static_cast<float>(multiple * unit);
}

// Whether value lies in the window [lo, hi], both ends included:
// `value >= lo && value <= hi`. The values compared are durations and sums
// of them, never NaN.
template <typename V, typename L, typename H>
constexpr bool inWindow(V value, L lo, H hi) {
  return value >= lo && value <= hi;
}

}  // namespace vespin

#endif  // VESPIN_TIMING_H
