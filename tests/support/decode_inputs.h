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

namespace vt {

struct Input {
  std::vector<int> bursts;
  int freq, single, repeat, device, subDevice;
  unsigned context[6];
};

std::vector<Input> hostileInputs();
std::vector<Input> sampleInputs();

// The outputs of one call, as the decoder left them.
struct CallOutputs {
  char protocol[256], misc[256], error[256];
  int device, subDevice, obc, hex[4];
};

// Makes one decoder call on `bursts` with the caller's arguments.
using DecodeCall = void (*)(unsigned* context, int* bursts, const Input& in,
                            CallOutputs& out);

// Decodes every input completely (calls until the name comes back empty,
// at most 16), as the export does, in the calling thread; returns every
// call's outputs and context words as text, a line per call.
std::string decodeAll(const std::vector<Input>& inputs, DecodeCall call);

// The same in a child process, which starts from the state of the tests
// that keep some as the caller's process has it.
std::string decodeAllInChild(const std::vector<Input>& inputs, DecodeCall call);

// One call of Vespin with the input's arguments.
void callVespin(unsigned* context, int* bursts, const Input& in,
                CallOutputs& out);

// Expects the two texts to agree line by line (so that a difference shows
// where it is).
void expectSameLines(const std::string& a, const std::string& b);

}  // namespace vt

#endif  // VESPIN_TESTS_DECODE_INPUTS_H
