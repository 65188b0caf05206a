// SPDX-License-Identifier: GPL-2.0-or-later
// Test helpers for the gap test's branches: run the frame scan once over a
// signal and keep the Signal, so that the fields a branch leaves for the
// finishing step (nDittos, altForm, frame kinds, preemption request) can
// be checked; and call Vespin from a chosen context.
#ifndef TESTS_GAP_PROBE_H
#define TESTS_GAP_PROBE_H

#include <memory>
#include <string>
#include <vector>

#include "core/signal.h"
#include "support/scan.h"
#include "support/signal_builder.h"
#include "vespin.h"

namespace gaptest {

using namespace vespin;

// The first decoding of a once-only signal as the frame scan leaves it,
// before the finishing step; the scan starts at burst `start`.
using Probe = vt::Scan;

// One Vespin call on a once-only signal from the context words w0 and w1
// (start burst and preemption span in w0; frame length, preemption level
// and test index in w1).
inline vt::Decoding decodeFrom(const vt::Train& once, int freq, unsigned w0,
                               unsigned w1) {
  std::vector<int> d = once.durations();
  unsigned context[16] = {w0, w1};
  char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
  vt::Decoding out;
  Vespin(context, d.data(), freq, int(d.size() / 2), 0, protocol, &out.device,
         &out.subDevice, &out.obc, out.hex, misc, error);
  out.protocol = protocol;
  out.misc = misc;
  out.error = error;
  out.context[0] = context[0];
  out.context[1] = context[1];
  return out;
}

// Runs Vespin over every cut of a signal: every once-only prefix and
// suffix, every split into a once and a repeat part, and copies with one
// duration made 0, negative or huge. Nothing is checked but that the
// branches stay inside the stored durations (run under the sanitizers).
inline void decodeEveryCut(const vt::Train& t, int freq) {
  const std::vector<int> d = t.durations();
  const int n = int(d.size() / 2);
  for (int k = 2; k <= n; ++k) {
    vt::decodeAll(std::vector<int>(d.begin(), d.begin() + 2 * k), freq, k, 0);
    vt::decodeAll(std::vector<int>(d.end() - 2 * k, d.end()), freq, k, 0);
  }
  for (int once = 0; once < n; ++once) vt::decodeAll(d, freq, once, n - once);
  for (size_t i = 0; i < d.size(); ++i) {
    for (int odd : {0, -1000, 1 << 30}) {
      std::vector<int> e = d;
      e[i] = odd;
      vt::decodeAll(e, freq, n, 0);
      vt::decodeAll(e, freq, n / 2, n - n / 2);
    }
  }
}

// Preemption level recorded in context word 1.
inline unsigned preemptLevel(const vt::Decoding& d) {
  return (d.context[1] >> 8) & 0xFF;
}

// The low `count` bits of v in reverse order.
inline int reversed(unsigned v, int count) {
  int r = 0;
  for (int i = 0; i < count; ++i) r |= ((v >> i) & 1) << (count - 1 - i);
  return r;
}

}  // namespace gaptest

#endif  // TESTS_GAP_PROBE_H
