#include "decoding.h"

#include <algorithm>

#include "pronto.h"
#include "xml_document_writer.h"

namespace tavrel {

unsigned int vespin_context[2];

namespace {

// Room the decoder may fill in each of its three texts (characters), and
// one more for the terminator.
constexpr size_t kTextRoom = 255;
using DecoderText = char[kTextRoom + 1];

}  // namespace

bool vespin_call(Decoding& decoding, int freq, int* data, int intro_length,
                 int rep_length, VespinEntry entry) {
  DecoderText protocol = {}, misc_message = {}, error_message = {};
  int device = -1, subdevice = -1, obc = -1;
  int hex[4] = {-1, -1, -1, -1};
  entry(vespin_context, data, freq, intro_length, rep_length, protocol, &device,
        &subdevice, &obc, hex, misc_message, error_message);
  // Guard against a text filled to the brim without its terminator.
  protocol[kTextRoom] = misc_message[kTextRoom] = error_message[kTextRoom] =
      '\0';
  decoding.protocol.assign(protocol);
  decoding.device = device;
  decoding.subdevice = subdevice;
  decoding.obc = obc;
  std::copy_n(hex, decoding.hex.size(), decoding.hex.begin());
  decoding.misc.assign(misc_message);
  decoding.error.assign(error_message);
  return protocol[0] != '\0';
}

void decode_into(std::vector<Decoding>& decodings, int freq,
                 const std::vector<int>& durations, int min_remaining_gap,
                 VespinEntry entry) {
  int pairs = intro_length(static_cast<int>(durations.size()));
  std::vector<int> bursts(2 * static_cast<size_t>(pairs), min_remaining_gap);
  std::copy_n(durations.begin(), std::min(durations.size(), bursts.size()),
              bursts.begin());

  vespin_context[0] = vespin_context[1] = 0;
  decodings.clear();
  Decoding next;
  bool found = vespin_call(next, freq, bursts.data(), pairs, 0, entry);
  while (found && decodings.size() < static_cast<size_t>(kMaxDecodings)) {
    decodings.push_back(std::move(next));
    found = vespin_call(next, freq, bursts.data(), pairs, 0, entry);
  }
}

size_t vespin_str(std::string& decoding, int freq, int* data, int intro_length,
                  int rep_length, VespinEntry entry) {
  Decoding d;
  decoding.clear();
  if (!vespin_call(d, freq, data, intro_length, rep_length, entry)) return 0;
  append_decoding_element(decoding, d);
  return decoding.size();
}

std::vector<std::string> decode_rendering(int freq,
                                          const std::vector<int>& durations,
                                          int min_remaining_gap,
                                          VespinEntry entry) {
  std::vector<Decoding> found;
  decode_into(found, freq, durations, min_remaining_gap, entry);
  std::vector<std::string> elements(found.size());
  for (size_t k = 0; k < found.size(); ++k)
    append_decoding_element(elements[k], found[k]);
  return elements;
}

}  // namespace tavrel
