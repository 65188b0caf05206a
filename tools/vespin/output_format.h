// How decodings are printed: one text line per decoding, or one JSON
// object per signal.
//
// Text: PROTOCOL device=D subdevice=S obc=F hex=0xH[,0xH...] misc="..."
// error="..."; numbers that are absent (-1) are left out, hex lists the
// present hex values in order, misc and error appear when not empty. The
// protocol name is quoted when it holds a space or a quote, and quoted
// texts escape '"' and '\' with a backslash and control bytes as \xHH.
#ifndef TAVREL_TOOLS_VESPIN_OUTPUT_FORMAT_H
#define TAVREL_TOOLS_VESPIN_OUTPUT_FORMAT_H

#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"
#include "decoding.h"

namespace vespin_cli {

// The line printed for a signal that has no decoding.
constexpr std::string_view kNoDecoding = "no decoding";

// The text line of one decoding (without a newline).
std::string textLine(const Decoding& d);

// A JSON string literal of the text: quotes, backslashes and control
// characters escaped; valid UTF-8 is kept, any other byte is read as
// Latin-1 and written as \u00XX, so the result is always valid JSON.
std::string jsonString(std::string_view text);

// The JSON object of one signal (one line, without a newline):
// {"file":..., "line":N, "format":"pronto|mode2|raw", "freq":Hz,
//  "once":bursts, "repeat":bursts, "decodings":[{"protocol":..., "device":
//  N|null, "subdevice":N|null, "obc":N|null, "hex":[N|null x4], "misc":...,
//  "error":...}, ...]}
std::string jsonObject(const std::string& file, const CapturedSignal& signal,
                       const std::vector<Decoding>& decodings);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_OUTPUT_FORMAT_H
