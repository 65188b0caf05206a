// SPDX-License-Identifier: GPL-2.0-or-later
// Protocol timing written in units: a bound is a multiple of the
// protocol's unit (1.3 * kRc5Unit), computed in double and rounded once to
// float. Where a protocol's bounds were once written as computed floats,
// compile-time checks next to its table pin each bound to that value.
#ifndef VESPIN_TIMING_H
#define VESPIN_TIMING_H

namespace vespin {

// `multiple` units of `unit` microseconds, as a float bound.
constexpr float units(double multiple, double unit) {
  return static_cast<float>(multiple * unit);
}

}  // namespace vespin

#endif  // VESPIN_TIMING_H
