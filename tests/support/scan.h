// SPDX-License-Identifier: GPL-2.0-or-later
// Test support: one run of the frame scan (Signal::scanFrames) over a once-only
// signal, keeping the Signal so that the members a test leaves for the
// finishing step (nDittos, altForm, frame kinds, nFrames, preemption
// request) can be checked before any finishing happens.
#ifndef TESTS_SCAN_H
#define TESTS_SCAN_H

#include <memory>
#include <vector>

#include "core/signal.h"
#include "support/signal_builder.h"

namespace vt {

using namespace vespin;

struct Scan {
  // The scan starts at burst `start` with the first test.
  Scan(const Train& once, int freq, unsigned start = 0) : d(once.durations()) {
    context[0] = start;
    s = std::make_unique<Signal>(context, d.data(), freq,
                                 static_cast<int>(d.size() / 2), 0, protocol,
                                 &device, &subDevice, &obc, hex, misc, error);
    s->scanFrames();
  }
  std::vector<int> d;
  unsigned context[16] = {0};
  char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
  int device = -1, subDevice = -1, obc = -1, hex[4] = {-1, -1, -1, -1};
  std::unique_ptr<Signal> s;
};

}  // namespace vt

#endif  // TESTS_SCAN_H
