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
  std::vector<int> bursts(2 * static_cast<size_t>(pairs), min_remaining_gap);
  std::copy_n(durations.begin(), std::min(durations.size(), bursts.size()),
              bursts.begin());
  const std::vector<vespin::Decoding> found =
      vespin::decodeAll(std::move(bursts), freq, pairs, 0,
                        {vespin::kMaxDecodings, /*callAfter=*/true}, entry);
  decodings.clear();
  for (const vespin::Decoding& d : found)
    decodings.push_back(model_decoding(d));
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
