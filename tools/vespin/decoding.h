// The decodings of a captured signal, as the decoder entry Vespin reports
// them.
#ifndef TAVREL_TOOLS_VESPIN_DECODING_H
#define TAVREL_TOOLS_VESPIN_DECODING_H

#include <string>
#include <vector>

#include "captured_signal.h"

namespace vespin_cli {

// One decoding; -1 marks a number that is not part of it.
struct Decoding {
  std::string protocol;
  int device = -1;
  int subDevice = -1;
  int obc = -1;
  int hex[4] = {-1, -1, -1, -1};
  std::string misc;
  std::string error;
};

// A signal gets at most this many decodings plus one per burst: a capture
// of many frames is decoded to its end, and a decoder that kept finding
// decodings in a short signal is still stopped.
constexpr int kMinDecodingLimit = 10;

// The decodings a signal may get.
size_t decodingLimit(const CapturedSignal& signal);

// The decoder entry, as a pointer so that tests can stand in for it.
using VespinEntry = void (*)(unsigned int* context, int* bursts, int freq,
                             int singleBurstCount, int repeatBurstCount,
                             char* protocol, int* device, int* subDevice,
                             int* obc, int* hex, char* misc, char* error);

// Every decoding of the signal, at most decodingLimit(signal): the context
// is reset, then the entry is called with the signal's once and repeat
// parts and its carrier until it reports an empty protocol name. No
// decoder option is requested (device and sub-device enter as -1). When the
// limit is reached, one more call tells whether decodings were left out;
// `limited` (when given) says so.
std::vector<Decoding> decodeSignal(const CapturedSignal& signal,
                                   VespinEntry entry, bool* limited = nullptr);

// The same through the decoder library's Vespin.
std::vector<Decoding> decodeSignal(const CapturedSignal& signal,
                                   bool* limited = nullptr);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_DECODING_H
