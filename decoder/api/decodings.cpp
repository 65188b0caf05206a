// SPDX-License-Identifier: GPL-2.0-or-later
#include "decodings.h"

#include <utility>

#include "core/report.h"

namespace vespin {

// The callers' room and the decoder's bound on its writes are one fact.
static_assert(kTextRoom + 1 == kTextSize, "text room and text size differ");

DecodingCalls::DecodingCalls(std::vector<int> bursts, int freq, int once,
                             int repeat, Entry entry)
    : bursts_(std::move(bursts)),
      freq_(freq),
      once_(once),
      repeat_(repeat),
      entry_(entry) {
  // Negative counts add nothing, and the sum is made in long long so that two large int counts
  // cannot overflow. With once 3 and repeat 2, at least 10 durations are needed.
  const long long needed = 2 * (static_cast<long long>(once > 0 ? once : 0) +
                                (repeat > 0 ? repeat : 0));
  // Only ever lengthens: the new durations are zero, and a signal longer than needed keeps its
  // extra ones.
  if (static_cast<long long>(bursts_.size()) < needed)
    bursts_.resize(static_cast<size_t>(needed));
  if (bursts_.empty()) bursts_.push_back(0);  // a valid pointer to pass
}

bool DecodingCalls::next(Decoding& d) {
  char protocol[kTextRoom + 1] = "", misc[kTextRoom + 1] = "",
                            error[kTextRoom + 1] = "";
  // The entry reads these two as inputs and overwrites them with outputs, so each call reloads the
  // options; otherwise the last decoding's device would be fed back in.
  d.device = device_;
  d.subDevice = subDevice_;
  d.obc = -1;
  for (int& h : d.hex) h = -1;
  // The same context_ goes into each call, which is how one call's progress reaches the next.
  entry_(context_, bursts_.data(), freq_, once_, repeat_, protocol, &d.device,
         &d.subDevice, &d.obc, d.hex, misc, error);
  // Guard against a text filled to the brim without its terminator.
  protocol[kTextRoom] = misc[kTextRoom] = error[kTextRoom] = '\0';
  d.protocol.assign(protocol);
  d.misc.assign(misc);
  d.error.assign(error);
  return !d.protocol.empty();
}

std::vector<Decoding> decodeAll(DecodingCalls& calls, const Limit& limit,
                                bool* limited) {
  std::vector<Decoding> decodings;
  if (limited) *limited = false;
  Decoding d;
  for (;;) {
    // Tested before the call, so a limit of 10 without callAfter makes at most 10 calls; with it,
    // an eleventh is made and its decoding dropped.
    const bool full = static_cast<int>(decodings.size()) >= limit.decodings;
    if (full && !limit.callAfter) break;
    if (!calls.next(d)) break;
    if (full) {
      if (limited) *limited = true;
      break;
    }
    decodings.push_back(d);
  }
  return decodings;
}

std::vector<Decoding> decodeAll(std::vector<int> bursts, int freq, int once,
                                int repeat, const Limit& limit, Entry entry,
                                bool* limited) {
  DecodingCalls calls(std::move(bursts), freq, once, repeat, entry);
  return decodeAll(calls, limit, limited);
}

}  // namespace vespin
