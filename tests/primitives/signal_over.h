// SPDX-License-Identifier: GPL-2.0-or-later
// A Signal built directly over a small duration array, with caller-side
// storage, for unit tests of the primitives and the Signal layout.
#ifndef TESTS_PRIMITIVES_SIGNAL_OVER_H
#define TESTS_PRIMITIVES_SIGNAL_OVER_H

#include <memory>
#include <vector>

#include "core/signal.h"

using namespace vespin;

struct SignalOver {
  unsigned context[16] = {};
  char protocol[256] = {}, misc[256] = {}, error[256] = {};
  int device = -1, subDevice = -1, obc = -1, hex[4] = {-1, -1, -1, -1};
  std::vector<int> durations;
  std::unique_ptr<Signal> signal;

  SignalOver(std::vector<int> d, int single, int repeat, int deviceIn = -1,
             int subDeviceIn = -1, int freq = 38000)
      : device(deviceIn), subDevice(subDeviceIn), durations(std::move(d)) {
    signal = std::make_unique<Signal>(context, durations.data(), freq, single,
                                      repeat, protocol, &device, &subDevice,
                                      &obc, hex, misc, error);
  }

  Signal* operator->() { return signal.get(); }
  Signal& operator*() { return *signal; }

  // Makes bursts start .. start + length - 1 the current frame, the way the
  // frame scan sets it up, with a clean bit buffer.
  void frame(int start, int length) {
    Signal& s = *signal;
    s.pRepeat2 = s.pDuration + 2 * (s.nSingle + s.nRepeat);
    s.pEnd = s.pRepeat2 + 2 * s.nRepeat;
    s.pFrame = s.pDuration + 2 * start;
    s.nFrameL = length;
    s.pFrameEnd = s.pFrame + 2 * length - 1;
    s.cleanup();
  }
};

// Bits appended by hand, LSB-first.
inline void appendBits(Signal& s, std::initializer_list<int> bits) {
  for (int b : bits) {
    if (b)
      s.cBits[s.nBit >> 3] |= static_cast<unsigned char>(1 << (s.nBit & 7));
    ++s.nBit;
  }
}

#endif  // TESTS_PRIMITIVES_SIGNAL_OVER_H
