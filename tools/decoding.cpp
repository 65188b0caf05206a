// SPDX-License-Identifier: GPL-2.0-or-later
#include "decoding.h"

#include <algorithm>

#include "model_decoding.h"
#include "pronto.h"
#include "xml_document_writer.h"

namespace tavrel {

void decode_into(std::vector<Decoding>& decodings, int freq,
                 const std::vector<int>& durations, int min_remaining_gap,
                 vespin::Entry entry) {
  const int pairs = intro_length(static_cast<int>(durations.size()));
  // The durations and, after an odd count, the gap as the last pair's
  // space.
  const size_t count = 2 * static_cast<size_t>(pairs);
  std::vector<int> bursts;
  bursts.reserve(count);
  bursts.assign(durations.begin(), durations.end());
  while (bursts.size() < count) bursts.push_back(min_remaining_gap);
  // The calls one by one, so that each decoding is written over the one
  // the code before left in its place: the limit and the call after it
  // are decodeAll's (Limit{kMaxDecodings, callAfter}).
  vespin::DecodingCalls calls(std::move(bursts), freq, pairs, 0, entry);
  vespin::Decoding found;
  size_t kept = 0;
  while (calls.next(found) &&
         kept < static_cast<size_t>(vespin::kMaxDecodings)) {
    if (kept == decodings.size()) decodings.emplace_back();
    assign_model_decoding(decodings[kept++], found);
  }
  decodings.resize(kept);
}

std::vector<std::string> decode_rendering(int freq,
                                          const std::vector<int>& durations,
                                          int min_remaining_gap,
                                          vespin::Entry entry) {
  std::vector<Decoding> found;
  decode_into(found, freq, durations, min_remaining_gap, entry);
  std::vector<std::string> elements(found.size());
  for (size_t k = 0; k < found.size(); ++k)
    append_decoding_element(elements[k], found[k]);
  return elements;
}

}  // namespace tavrel
