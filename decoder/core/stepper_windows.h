// SPDX-License-Identifier: GPL-2.0-or-later
// The windows of the timed bit steppers, passed to them as values. Each
// protocol test keeps its windows as constexpr tables next to its timing;
// what the steppers change as they go (the cursor pBit, the phase nPhase,
// the carry and the deviation range) stays in the Signal.
#ifndef VESPIN_STEPPER_WINDOWS_H
#define VESPIN_STEPPER_WINDOWS_H

namespace vespin {

// Windows of phaseBit, the bi-phase stepper that reads whole durations.
struct PhaseWindows {
  float minHalf;     // shortest first duration of a bit
  float split;       // longest first duration read as a single half-bit
  float minLong;     // shortest first duration read as a double half-bit
  float maxLong;     // longest double half-bit, and of a bridged dropout
  float minNext;     // shortest second half-bit (or the trailing gap)
  float maxNext;     // longest second half-bit
  float maxDropout;  // longest second duration bridged as a dropout
};

// Windows of phaseBit2, the bi-phase stepper that carries each half-bit's
// error into the next duration: single (1T) and double (2T) half-bits
// read plainly, and sums of a duration and the carry before it.
struct Phase2Windows {
  float min1T, nom1T, max1T;           // a single half-bit read plainly
  float nom2T, max2T;                  // a double half-bit read plainly
  float minSum1T, nomSum1T, maxSum1T;  // a single half-bit with the carry
  float minSum2T, nomSum2T, maxSum2T;  // a double half-bit with the carry
};

// Rounding of decodeRaw, which reads each duration as a whole number of
// bit periods: duration * scale + bias, where only whole periods count.
struct RawRounding {
  float onBias;   // added to a scaled on
  float offBias;  // added to a scaled off
  float maxFrac;  // largest accepted fraction inside the frame
};

}  // namespace vespin

#endif  // VESPIN_STEPPER_WINDOWS_H
