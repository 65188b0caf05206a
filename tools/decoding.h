// Protocol decodings of a rendered code, through the decoder entry Vespin.
#ifndef TAVREL_TOOLS_DECODING_H
#define TAVREL_TOOLS_DECODING_H

#include <string>
#include <vector>

#include "conversion_model.h"
#include "vespin.h"

namespace tavrel {

// The decoder entry, as a pointer so that tests can stand in for it.
using VespinEntry = void (*)(unsigned int* context, int* bursts, int freq,
                             int singleBurstCount, int repeatBurstCount,
                             char* protocol, int* device, int* subDevice,
                             int* obc, int* hex, char* misc, char* error);

// At most this many decoding elements are written per code.
constexpr int kMaxDecodings = 10;

// The decoder's resume state: zero before the first call for each code,
// then left to the decoder.
extern unsigned int vespin_context[2];

// Runs one decoder call into decoding; returns whether the decoder
// reported one (a protocol name).
bool vespin_call(Decoding& decoding, int freq, int* data, int intro_length,
                 int rep_length, VespinEntry entry = Vespin);

// All decodings of one rendered code into decodings (its old content
// replaced), at most kMaxDecodings: the context is reset, then the decoder
// is called until it reports nothing. The decoder sees the rendered
// durations as burst pairs, once part only; the final space of the last
// pair is the gap after the signal.
void decode_into(std::vector<Decoding>& decodings, int freq,
                 const std::vector<int>& durations, int min_remaining_gap,
                 VespinEntry entry = Vespin);

// Runs one decoder call and formats its result as a decoding element
// (empty when the decoder reported nothing). Returns the text's length.
size_t vespin_str(std::string& decoding, int freq, int* data, int intro_length,
                  int rep_length, VespinEntry entry = Vespin);

// The decoding elements of decode_into's decodings.
std::vector<std::string> decode_rendering(int freq,
                                          const std::vector<int>& durations,
                                          int min_remaining_gap,
                                          VespinEntry entry = Vespin);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_DECODING_H
