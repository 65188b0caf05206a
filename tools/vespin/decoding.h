// SPDX-License-Identifier: GPL-2.0-or-later
// The decodings of a captured signal, through the decoding API.
#ifndef TAVREL_TOOLS_VESPIN_DECODING_H
#define TAVREL_TOOLS_VESPIN_DECODING_H

#include <vector>

#include "captured_signal.h"
#include "decodings.h"

namespace vespin_cli {

// The decodings a signal may get: the API's default and one per burst, so
// that a capture of many frames is decoded to its end and a decoder that
// kept finding decodings in a short signal is still stopped.
size_t decodingLimit(const CapturedSignal& signal);

// Every decoding of the signal, at most decodingLimit(signal): the entry is
// called with the signal's once and repeat parts and its carrier, a zero
// context and no decoder option, until it reports an empty protocol name.
// When the limit is reached, one more call tells whether decodings were
// left out; `limited` (when given) says so.
std::vector<vespin::Decoding> decodeSignal(const CapturedSignal& signal,
                                           vespin::Entry entry,
                                           bool* limited = nullptr);

// The same through the decoder library's Vespin.
std::vector<vespin::Decoding> decodeSignal(const CapturedSignal& signal,
                                           bool* limited = nullptr);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_DECODING_H
