// SPDX-License-Identifier: GPL-2.0-or-later
// The decoding API for the project's own C++ programs (tavrel, vespin, the
// tests, fuzz targets and benchmarks): a signal in, its decodings out, over
// the C entry Vespin. It is compiled into the decoder library in namespace
// vespin and not installed: the shared library exports the C entries only,
// so its interface stays that of vespin.h.
#ifndef VESPIN_API_DECODINGS_H
#define VESPIN_API_DECODINGS_H

#include <string>
#include <vector>

#include "vespin.h"

namespace vespin {

// Characters the decoder may write into each of its three texts; the
// caller's room is one more, for the terminator.
constexpr int kTextRoom = 255;
// Decodings a program reports per signal at most.
constexpr int kMaxDecodings = 10;
// Context words a call may read and write (the highest context level).
constexpr int kContextWords = 16;

// The C entry, or a stand-in with its signature (tests).
using Entry = void (*)(unsigned int* context, int* bursts, int freq,
                       int singleBurstCount, int repeatBurstCount,
                       char* protocol, int* device, int* subDevice, int* obc,
                       int* hex, char* misc, char* error);

// One call's outputs; -1 marks a number that is not part of it.
struct Decoding {
  std::string protocol;  // empty: the signal holds no further decoding
  int device = -1;
  int subDevice = -1;
  int obc = -1;
  int hex[4] = {-1, -1, -1, -1};
  std::string misc;
  std::string error;
};

// The calls for one signal, one at a time, on a copy of its durations
// (2 * (once + repeat) of them at least: missing ones are zero) and with
// context words that are zero before the first call.
class DecodingCalls {
 public:
  DecodingCalls(std::vector<int> bursts, int freq, int once, int repeat,
                Entry entry = Vespin);

  // The device and sub-device inputs of every call: -1 for none, a value
  // below -1 for an option (see vespin.h).
  void setOptions(int device, int subDevice) {
    device_ = device;
    subDevice_ = subDevice;
  }
  // The context words: the caller may set the starting words before the
  // first call and read them after each.
  unsigned* context() { return context_; }

  // Makes one call. True when it reported a decoding, which d then holds;
  // false when the name came back empty (d holds the other outputs).
  bool next(Decoding& d);

 private:
  std::vector<int> bursts_;
  int freq_, once_, repeat_;
  Entry entry_;
  int device_ = -1, subDevice_ = -1;
  unsigned context_[kContextWords] = {};
};

// Every decoding of a signal: calls until the name comes back empty, at
// most maxDecodings decodings (and so maxDecodings calls when there are
// that many).
std::vector<Decoding> decodeAll(std::vector<int> bursts, int freq, int once,
                                int repeat, int maxDecodings = kMaxDecodings,
                                Entry entry = Vespin);

}  // namespace vespin

#endif  // VESPIN_API_DECODINGS_H
