// SPDX-License-Identifier: GPL-2.0-or-later
// A registry of one realistic sample signal per protocol test of the
// dispatch table. Each protocol's test file registers its sample with the
// builder it already uses; the dispatch coverage test checks that every
// entry of the table recognises its sample.
#ifndef TESTS_SAMPLES_H
#define TESTS_SAMPLES_H

#include <functional>
#include <string>
#include <vector>

#include "support/signal_builder.h"

namespace vt {

struct Sample {
  int entry;             // index of the test in the dispatch table
  std::string protocol;  // the name the first decoding must have
  int freq;
  std::function<Train()> make;
};

std::vector<Sample>& samples();

struct SampleRegistrar {
  SampleRegistrar(int entry, const char* protocol, int freq,
                  std::function<Train()> make) {
    samples().push_back({entry, protocol, freq, std::move(make)});
  }
};

}  // namespace vt

#define VT_CAT2(a, b) a##b
#define VT_CAT(a, b) VT_CAT2(a, b)
// Registers a sample: the first decoding of make() at freq Hz must come from
// dispatch entry `entry` and be named `protocol`.
#define VT_SAMPLE(entry, protocol, freq, make)                                 \
  static const vt::SampleRegistrar VT_CAT(vtSample, __LINE__)(entry, protocol, \
                                                              freq, make)

#endif  // TESTS_SAMPLES_H
