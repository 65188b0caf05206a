// SPDX-License-Identifier: GPL-2.0-or-later
// The decoding API for the project's own C++ programs (tavrel, vespin, the
// tests, fuzz targets and benchmarks): a signal in, its decodings out, over
// the C entry Vespin. Every C++ caller decodes through it, so the text room,
// the decoding limit and the call-until-empty loop exist here only.
//
// The API is internal: this header is not installed and its interface may
// change with the programs. It is compiled into the static library only, in
// namespace vespin; the shared library holds and exports the C entries of
// vespin.h alone, so its interface and ABI are those of vespin.h.
#ifndef VESPIN_API_DECODINGS_H
#define VESPIN_API_DECODINGS_H

#include <vector>

#include "decoding_record.h"
#include "vespin.h"

namespace vespin {

// Characters the decoder may write into each of its three texts; the
// caller's room is one more, for the terminator.
constexpr int kTextRoom = 255;
// Decodings kept per signal by default; tavrel keeps this many, vespin
// this many and one per burst.
constexpr int kMaxDecodings = 10;
// Context words a call may read and write (the highest context level).
constexpr int kContextWords = 16;

// The C entry, or a stand-in with its signature (tests, checking harnesses).
using Entry = void (*)(unsigned int* context, int* bursts, int freq,
                       int singleBurstCount, int repeatBurstCount,
                       char* protocol, int* device, int* subDevice, int* obc,
                       int* hex, char* misc, char* error);

// The calls for one signal, one at a time, on a copy of its durations
// (2 * (once + repeat) of them at least: missing ones are zero) and with
// context words that are zero before the first call. decodeAll makes the
// calls for most callers; a caller that looks at every single call (a
// timer, a trace of each call's outputs) makes them here itself.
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
  const unsigned* context() const { return context_; }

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

// Where decodeAll stops.
struct Limit {
  // Decodings kept at most.
  int decodings = kMaxDecodings;
  // Whether one more call is made once that many are kept: its answer says
  // whether the signal held more. tavrel and vespin make it; as every call
  // moves the context words and may change the state the decoder keeps per
  // thread (vespin.h), their outputs are those of this sequence of calls.
  bool callAfter = false;
};

// The decodings of calls' signal: calls until the name comes back empty,
// keeping at most limit.decodings (so without limit.callAfter that many
// calls at most, with it one more). *limited, when given, tells whether
// the call after the limit found a further decoding, which is not kept.
std::vector<Decoding> decodeAll(DecodingCalls& calls, const Limit& limit = {},
                                bool* limited = nullptr);

// Every decoding of a signal given with no option and a zero context.
std::vector<Decoding> decodeAll(std::vector<int> bursts, int freq, int once,
                                int repeat, const Limit& limit = {},
                                Entry entry = Vespin, bool* limited = nullptr);

}  // namespace vespin

#endif  // VESPIN_API_DECODINGS_H
