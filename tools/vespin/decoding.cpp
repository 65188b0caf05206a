#include "decoding.h"

#include "vespin.h"

namespace vespin_cli {

namespace {

// Room the decoder may fill in each of its texts (characters), and one
// more for the terminator.
constexpr size_t kTextRoom = 255;

}  // namespace

size_t decodingLimit(const CapturedSignal& signal) {
  return kMinDecodingLimit + static_cast<size_t>(signal.onceBursts) +
         static_cast<size_t>(signal.repeatBursts);
}

std::vector<Decoding> decodeSignal(const CapturedSignal& signal,
                                   VespinEntry entry, bool* limited) {
  // The decoder takes the durations unqualified; it gets its own copy.
  std::vector<int> bursts = signal.durations;
  bursts.resize(2 * (static_cast<size_t>(signal.onceBursts) +
                     static_cast<size_t>(signal.repeatBursts)));
  int none = 0;
  int* data = bursts.empty() ? &none : bursts.data();
  unsigned int context[2] = {0, 0};
  std::vector<Decoding> decodings;
  const size_t limit = decodingLimit(signal);
  if (limited) *limited = false;
  for (;;) {
    char protocol[kTextRoom + 1] = {}, misc[kTextRoom + 1] = {},
                              error[kTextRoom + 1] = {};
    Decoding d;
    entry(context, data, signal.freq, signal.onceBursts, signal.repeatBursts,
          protocol, &d.device, &d.subDevice, &d.obc, d.hex, misc, error);
    // Guard against a text filled to the brim without its terminator.
    protocol[kTextRoom] = misc[kTextRoom] = error[kTextRoom] = '\0';
    if (protocol[0] == '\0') break;
    if (decodings.size() == limit) {
      if (limited) *limited = true;
      break;
    }
    d.protocol = protocol;
    d.misc = misc;
    d.error = error;
    decodings.push_back(std::move(d));
  }
  return decodings;
}

std::vector<Decoding> decodeSignal(const CapturedSignal& signal,
                                   bool* limited) {
  return decodeSignal(signal, Vespin, limited);
}

}  // namespace vespin_cli
