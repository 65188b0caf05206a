// Broadlink infrared packets in base64, as Home Assistant keeps learned
// codes (optionally with its "b64:" prefix): byte 0 = 0x26 (infrared),
// byte 1 the repeat count, bytes 2-3 the length of the duration bytes
// (little-endian), then each duration in ticks of 269/8192 ms: one byte
// for 1 to 255 ticks, else 0x00 and two bytes, most significant first.
// Bytes after the announced length (the padding) are ignored. Durations
// alternate mark and space from a mark; a zero duration joins its
// neighbours (a split long time), and a packet ending with a mark gets the
// default final space. Packets carry no carrier: the signal gets the one
// given. The repeat count is not part of the signal read.
//
// The JSON object the Broadlink integration stores ({remote: {code:
// packet}}) is read line by line: every "name": "packet" pair on a line is
// a named signal; its other lines (braces, remote keys) carry none.
#ifndef TAVREL_TOOLS_VESPIN_BROADLINK_INPUT_H
#define TAVREL_TOOLS_VESPIN_BROADLINK_INPUT_H

#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"

namespace vespin_cli {

// True when the word begins like a packet's base64 text ("Jg", the
// infrared type byte, after an optional "b64:").
bool looksLikeBroadlink(std::string_view word);

// Reads one packet's text into `out` at carrier `freq`. Returns an error
// text, empty on success.
std::string parseBroadlink(std::string_view text, int freq,
                           CapturedSignal& out);

// A "name": "value" pair of a JSON line, the name unescaped.
struct JsonPair {
  std::string name;
  std::string value;
};

// True when the line is a line of a JSON object (it starts with '{', '}'
// or a quoted key followed by a colon); `pairs` gets its pairs whose value
// is a string.
bool readJsonLine(std::string_view line, std::vector<JsonPair>& pairs);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_BROADLINK_INPUT_H
