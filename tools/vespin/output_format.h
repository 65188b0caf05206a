// SPDX-License-Identifier: GPL-2.0-or-later
// How decodings are printed: one text block per signal, one text line per
// decoding (the form of earlier versions), or one JSON object per signal.
//
// A decoding's text: PROTOCOL device=D subdevice=S obc=F hex=0xH[,0xH...]
// misc="..." error="..."; numbers that are absent (-1) are left out, hex lists
// the present hex values in order, misc and error appear when not empty. The
// protocol name is quoted when it holds a space or a quote, and quoted
// texts escape '"' and '\' with a backslash and control bytes as \xHH.
#ifndef TAVREL_TOOLS_VESPIN_OUTPUT_FORMAT_H
#define TAVREL_TOOLS_VESPIN_OUTPUT_FORMAT_H

#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"
#include "decoding_record.h"

namespace vespin_cli {

// The line printed for a signal that has no decoding.
constexpr std::string_view kNoDecoding = "no decoding";

// The text line of one decoding (without a newline).
std::string textLine(const vespin::Decoding& d);

// A name as text output shows it: in double quotes, escaped, when it is
// empty or holds a space, a quote, a backslash or a control byte.
std::string textName(std::string_view name);

// The line that says a signal's decodings were cut at the limit.
std::string limitLine(const CapturedSignal& signal, size_t decodings);

// A text block: the header line, then each line of `body` indented by two
// spaces; every line ends with a newline.
std::string textBlock(const std::string& header,
                      const std::vector<std::string>& body);

// A JSON string literal of the text: quotes, backslashes and control
// characters escaped; valid UTF-8 is kept, any other byte is read as
// Latin-1 and written as \u00XX, so the result is always valid JSON.
std::string jsonString(std::string_view text);

// The JSON object of one signal (one line, without a newline):
// {"file":..., "line":N, ["name":..., when the input names the signal]
//  "format":"pronto|mode2|raw|raw_codes|flipper|broadlink", "freq":Hz,
//  "once":bursts, "repeat":bursts, "decodings":[{"protocol":..., "device":
//  N|null, "subdevice":N|null, "obc":N|null, "hex":[N|null x4], "misc":...,
//  "error":...}, ...] [, "limit_reached":true when decodings were left
//  out]}
std::string jsonObject(const std::string& file, const CapturedSignal& signal,
                       const std::vector<vespin::Decoding>& decodings,
                       bool limited = false);

// The JSON object of a signal that could not be read:
// {"file":..., "line":N, ["name":...,] "unreadable":message}
std::string jsonUnreadable(const std::string& file, int64_t line,
                           const std::string& name, const std::string& message);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_OUTPUT_FORMAT_H
