// Test support: realistic rendered codes of the protocols a Flipper knows
// by name, built from the protocols' public timings (with the small
// deviations LIRC configurations carry), each with the decoder's name for
// it and the Flipper entry it must become.
#ifndef TESTS_WRITERS_FLIPPER_CASES_H
#define TESTS_WRITERS_FLIPPER_CASES_H

#include <cstdint>
#include <string>
#include <vector>

#include "conversion_model.h"
#include "support/signal_builder.h"

namespace ft {

struct RenderedCase {
  const char* label;
  std::vector<int> durations;  // mark first, final gap last
  int freq;                    // Hz as LIRC holds it
  const char* decoded;         // the first decoding's protocol
  const char* protocol;        // the Flipper protocol, "" for raw
  uint32_t address, command;
};

const std::vector<RenderedCase>& renderedCases();
const RenderedCase& renderedCase(const std::string& label);

// The decodings of rendered durations, as the driver puts them in the
// model.
std::vector<tavrel::Decoding> decodings(const std::vector<int>& durations,
                                        int freq);

// A rendered code with its decodings.
tavrel::CodeInfo renderedCode(const std::string& name,
                              const std::vector<int>& durations, int freq);

}  // namespace ft

#endif  // TESTS_WRITERS_FLIPPER_CASES_H
