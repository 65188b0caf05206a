// Pronto hex codes of the learned layout:
//
//   0000 FREQ ONCE REPEAT  on off on off ...
//
// word 0 the layout (0000 modulated, 0100 unmodulated learned code), word 1
// the carrier period in units of 0.241246 us, words 2 and 3 the burst pairs
// of the once and the repeat sequence, then the sequences' on and off times
// counted in carrier periods.
#ifndef TAVREL_TOOLS_VESPIN_PRONTO_INPUT_H
#define TAVREL_TOOLS_VESPIN_PRONTO_INPUT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "captured_signal.h"

namespace vespin_cli {

// True when the line reads as a Pronto code rather than raw timings: its
// first word has four hex digits, and it or a second word of four hex
// digits has a leading zero or a hex letter (decimal timings have neither).
bool looksLikePronto(std::string_view line);

// Carrier frequency (Hz) of a frequency word: 1000000 / (word * 0.241246),
// rounded. The word must not be 0.
int prontoCarrier(uint32_t freqWord);

// Microseconds of `periods` carrier periods of the frequency word, rounded.
double prontoMicroseconds(uint32_t periods, uint32_t freqWord);

// Reads one Pronto code into `out` (its format, carrier, parts and
// durations; the line number is left to the caller). Returns an error text,
// empty on success.
std::string parsePronto(std::string_view line, CapturedSignal& out);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_PRONTO_INPUT_H
