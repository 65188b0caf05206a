// SPDX-License-Identifier: GPL-2.0-or-later
// Protocol decodings of a rendered code, through the decoding API.
#ifndef TAVREL_TOOLS_DECODING_H
#define TAVREL_TOOLS_DECODING_H

#include <string>
#include <vector>

#include "conversion_model.h"
#include "decodings.h"

namespace tavrel {

// All decodings of one rendered code into decodings (its old content
// replaced), at most vespin::kMaxDecodings, with the call after the limit
// made: the decoder sees the rendered durations as burst pairs, once part
// only, with a zero context; the final space of the last pair is the gap
// after the signal.
void decode_into(std::vector<Decoding>& decodings, int freq,
                 const std::vector<int>& durations, int min_remaining_gap,
                 vespin::Entry entry = Vespin);

// The decoding elements of decode_into's decodings.
std::vector<std::string> decode_rendering(int freq,
                                          const std::vector<int>& durations,
                                          int min_remaining_gap,
                                          vespin::Entry entry = Vespin);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_DECODING_H
