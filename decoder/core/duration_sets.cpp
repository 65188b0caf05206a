// SPDX-License-Identifier: GPL-2.0-or-later
// Duration sets: incremental statistics of a frame's ons, offs and bursts.
#include "core/duration_sets.h"

namespace vespin {

void SortedFloats::grow() {
  // The old values are copied before heap_ is replaced, since data_ may point into the array which
  // that assignment frees.
  std::unique_ptr<float[]> bigger(new float[2 * room_]);
  std::copy(data_, data_ + size_, bigger.get());
  heap_ = std::move(bigger);
  data_ = heap_.get();
  room_ *= 2;
}

void setOn::clear() {
  min1 = kEmptyMin;
  max1 = max2 = kEmptyMax;
}

void setOff::clear() {
  min1 = kEmptyMin;
  max1 = kEmptyMax;
}

void setBurst::clearF() {
  min3 = min2 = min1 = kEmptyMin;
  max1 = max2 = max3 = kEmptyMax;
}

void setBurst::clear() {
  // midLow and midHigh keep their old values here, so findMid must run before they are read again.
  SortedFloats::clear();
  clearF();
}

bool setBurst::places(double b, double widest) {
  const float f = static_cast<float>(b);
  bool wider = false;
  // Smaller values shift up: with places 10, 20, 30, a burst of 15 leaves 10, 15, 20.
  if (b < min3) {
    if (b >= min2) {
      min3 = f;
    } else {
      min3 = min2;
      if (b >= min1) {
        min2 = f;
      } else {
        min2 = min1;
        wider = (min1 - b) > widest;
        min1 = f;
      }
    }
  }
  // Not an else: the first burst after a clear fills both a low and a high place.
  if (b > max3) {
    if (b <= max2) {
      max3 = f;
    } else {
      max3 = max2;
      if (b <= max1) {
        max2 = f;
      } else {
        max2 = max1;
        wider = wider || (b - max1) > widest;
        max1 = f;
      }
    }
  }
  return wider;
}

void setBurst::findMid() {
  auto it = begin();
  midLow = midHigh = *it;
  float widest = 0;
  // A single value skips the loop and stays both ends; 10, 20, 50, 60 gives 20 and 50.
  for (float u = *it++; it != end(); u = *it++) {
    const float d = *it - u;
    if (d > widest) {  // strictly: the lowest of equal gaps wins
      widest = d;
      midLow = u;
      midHigh = *it;
    }
  }
}

}  // namespace vespin
