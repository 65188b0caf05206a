// Test encoder: what a Flipper sends for a parsed entry of a signals file,
// written from the protocols' public timings with the signal builder. It
// is kept apart from the writer's own nominal frames, so that a round trip
// through it and the real decoder checks the writer's mapping.
#ifndef TESTS_WRITERS_FLIPPER_TEST_ENCODER_H
#define TESTS_WRITERS_FLIPPER_TEST_ENCODER_H

#include <cstdint>
#include <string>

#include "support/signal_builder.h"

namespace ft {

struct Sent {
  vt::Train frame;  // one frame, ending with its last mark
  int carrier = 0;  // Hz; 0 for a protocol the encoder does not know
};

// The frame of `protocol` (a Flipper protocol name) for the address and
// command as a signals file stores them; `toggle` is the value of the
// toggle bit of RC5 and RC6.
Sent encode(const std::string& protocol, uint32_t address, uint32_t command,
            int toggle = 0);

}  // namespace ft

#endif  // TESTS_WRITERS_FLIPPER_TEST_ENCODER_H
