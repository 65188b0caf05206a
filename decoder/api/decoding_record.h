// SPDX-License-Identifier: GPL-2.0-or-later
// One decoding as the decoding API reports it: the outputs of one call of
// the C entry Vespin, its texts as strings. A header of its own, so that
// code that only prints or converts decodings (the vespin command's output
// formats) needs no decoder library.
#ifndef VESPIN_API_DECODING_RECORD_H
#define VESPIN_API_DECODING_RECORD_H

#include <string>

namespace vespin {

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

}  // namespace vespin

#endif  // VESPIN_API_DECODING_RECORD_H
