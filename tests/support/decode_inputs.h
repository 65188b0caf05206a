// SPDX-License-Identifier: GPL-2.0-or-later
// Inputs for tests that decode many signals twice in two ways and compare
// every output: the registered samples and a few thousand hostile signals
// (frame starts everywhere, bi-phase and pulse-distance look-alikes, long
// gaps, repeat and extra parts, options and starting contexts). Each way
// runs in a child process of its own, so that both start from the same
// static state of the tests that keep some.
#ifndef VESPIN_TESTS_DECODE_INPUTS_H
#define VESPIN_TESTS_DECODE_INPUTS_H

#include <string>
#include <vector>

#include "decodings.h"

namespace vt {

struct Input {
  std::vector<int> bursts;
  int freq, single, repeat, device, subDevice;
  unsigned context[6];
};

std::vector<Input> hostileInputs();
std::vector<Input> sampleInputs();
// Every file of the decoder fuzz corpus (fuzz/corpus/vespin) as an input.
std::vector<Input> fuzzCorpusInputs();

// Makes one decoder call: Vespin or a stand-in with its signature.
using DecodeCall = vespin::Entry;

// Decodes every input completely (calls until the name comes back empty,
// at most 16), as the export does, in the calling thread; returns every
// call's outputs and context words as text, a line per call.
std::string decodeAll(const std::vector<Input>& inputs, DecodeCall call);

// The same in a child process, which starts from the state of the tests
// that keep some as the caller's process has it.
std::string decodeAllInChild(const std::vector<Input>& inputs, DecodeCall call);

// Vespin itself.
constexpr DecodeCall callVespin = Vespin;

// Expects the two texts to agree line by line (so that a difference shows
// where it is).
void expectSameLines(const std::string& a, const std::string& b);

}  // namespace vt

#endif  // VESPIN_TESTS_DECODE_INPUTS_H
