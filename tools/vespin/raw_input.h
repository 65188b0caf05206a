// SPDX-License-Identifier: GPL-2.0-or-later
// Raw timings: one signal per line, durations in microseconds separated by
// white space or commas, either all signed (+pulse, -space; leading spaces
// are dropped, neighbours of the same sign add up) or all unsigned
// (alternately pulse and space, starting with a pulse).
#ifndef TAVREL_TOOLS_VESPIN_RAW_INPUT_H
#define TAVREL_TOOLS_VESPIN_RAW_INPUT_H

#include <string>
#include <string_view>

#include "captured_signal.h"

namespace vespin_cli {

// True when the line's first word begins like a duration (a digit or a
// sign).
bool looksLikeRaw(std::string_view line);

// Reads one line of raw timings into `out` as a once part at carrier
// `freq`; a signal that ends with a pulse gets the default final space.
// The line number is left to the caller. Returns an error text, empty on
// success.
std::string parseRaw(std::string_view line, int freq, CapturedSignal& out);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_RAW_INPUT_H
