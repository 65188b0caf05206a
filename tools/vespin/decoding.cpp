// SPDX-License-Identifier: GPL-2.0-or-later
#include "decoding.h"

namespace vespin_cli {

// The bound grows with the capture: a signal of 40 once and 10 repeat bursts may get 50 decodings
// more than kMaxDecodings.
size_t decodingLimit(const CapturedSignal& signal) {
  return vespin::kMaxDecodings + static_cast<size_t>(signal.onceBursts) +
         static_cast<size_t>(signal.repeatBursts);
}

std::vector<vespin::Decoding> decodeSignal(const CapturedSignal& signal,
                                           vespin::Entry entry, bool* limited) {
  const vespin::Limit limit{static_cast<int>(decodingLimit(signal)),
                            /*callAfter=*/true};
  return vespin::decodeAll(signal.durations, signal.freq, signal.onceBursts,
                           signal.repeatBursts, limit, entry, limited);
}

// Callers that name no entry go through the overload above, so both share one limit and one way of
// reporting it.
std::vector<vespin::Decoding> decodeSignal(const CapturedSignal& signal,
                                           bool* limited) {
  return decodeSignal(signal, Vespin, limited);
}

}  // namespace vespin_cli
