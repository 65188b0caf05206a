#include "decoding.h"

#include <algorithm>
#include <charconv>

#include "pronto.h"
#include "settings.h"
#include "xml_writer.h"

namespace tavrel {

unsigned int vespin_context[2];

namespace {

// Room the decoder may fill in each of its three texts (characters), and
// one more for the terminator.
constexpr size_t kTextRoom = 255;
using DecoderText = char[kTextRoom + 1];

}  // namespace

size_t vespin_str(std::string& decoding, int freq, int* data, int intro_length,
                  int rep_length, VespinEntry entry) {
  DecoderText protocol = {}, misc_message = {}, error_message = {};
  int device = -1, subdevice = -1, obc = -1;
  int hex[4] = {-1, -1, -1, -1};
  entry(vespin_context, data, freq, intro_length, rep_length, protocol, &device,
        &subdevice, &obc, hex, misc_message, error_message);
  // Guard against a text filled to the brim without its terminator.
  protocol[kTextRoom] = misc_message[kTextRoom] = error_message[kTextRoom] =
      '\0';
  if (protocol[0] == '\0') {
    decoding.clear();
    return 0;
  }
  // The element "<decoding protocol=\"%s\" device=\"%d\" subdevice=\"%d\"
  // obc=\"%d\" hex0=\"%d\" hex1=\"%d\" hex2=\"%d\" hex3=\"%d\" misc=\"%s\"
  // error=\"%s\"/>", put together piece by piece: it is written for every
  // decoding of every code.
  auto number = [&decoding](const char* attribute, int value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    decoding += attribute;
    decoding.append(digits, static_cast<size_t>(end - digits));
    decoding += '"';
  };
  // Room for the element with short texts, so that it grows at most once.
  constexpr size_t kElementRoom = 256;
  decoding.reserve(kElementRoom);
  decoding.assign("<decoding protocol=\"");
  decoding += xml_escape(protocol);
  decoding += '"';
  number(" device=\"", device);
  number(" subdevice=\"", subdevice);
  number(" obc=\"", obc);
  number(" hex0=\"", hex[0]);
  number(" hex1=\"", hex[1]);
  number(" hex2=\"", hex[2]);
  number(" hex3=\"", hex[3]);
  decoding += " misc=\"";
  decoding += xml_escape(misc_message);
  decoding += "\" error=\"";
  decoding += xml_escape(error_message);
  decoding += "\"/>";
  return decoding.size();
}

std::vector<std::string> decode_rendering(int freq,
                                          const std::vector<int>& durations,
                                          int min_remaining_gap,
                                          VespinEntry entry) {
  int pairs = intro_length(static_cast<int>(durations.size()));
  std::vector<int> bursts(2 * static_cast<size_t>(pairs), min_remaining_gap);
  std::copy_n(durations.begin(), std::min(durations.size(), bursts.size()),
              bursts.begin());

  vespin_context[0] = vespin_context[1] = 0;
  std::vector<std::string> decodings;
  std::string decoding;
  vespin_str(decoding, freq, bursts.data(), pairs, 0, entry);
  while (!decoding.empty() &&
         decodings.size() < static_cast<size_t>(kMaxDecodings)) {
    decodings.push_back(decoding);
    vespin_str(decoding, freq, bursts.data(), pairs, 0, entry);
  }
  return decodings;
}

}  // namespace tavrel
