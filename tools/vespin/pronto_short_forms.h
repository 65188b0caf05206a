// The short Pronto forms that name a protocol and its numbers instead of
// listing times:
//
//   5000 FREQ 0000 0002  SYSTEM COMMAND   RC5 (system 0-31, command 0-127;
//                                          commands from 64 clear the field
//                                          bit, as extended RC5 sends them)
//   5001 FREQ 0000 0002  SYSTEM COMMAND   RC6 mode 0 (both 0-255)
//   900A FREQ 0000 0001  DDSS CCXX        NEC: device DD and the byte SS
//                                          sent after it, command CC and
//                                          the byte XX sent after it
//
// Each is rendered with its protocol's standard timing as commonly
// documented: RC5 half bits of 889 us repeated every 113.778 ms, RC6 units
// of 444 us repeated every 106.7 ms (toggle bit 0), both as the repeat
// part; NEC a 9000/4500 us lead-in, 560 us marks, 560/1690 us spaces and a
// 108 ms frame as the once part and its 9000/2250 us ditto as the repeat
// part. The carrier is the frequency word's, or the protocol's own (36 kHz
// for RC5 and RC6, 38 kHz for NEC) when that word is 0000.
#ifndef TAVREL_TOOLS_VESPIN_PRONTO_SHORT_FORMS_H
#define TAVREL_TOOLS_VESPIN_PRONTO_SHORT_FORMS_H

#include <cstdint>
#include <string>
#include <vector>

#include "captured_signal.h"

namespace vespin_cli {

// Words of every short form: the header and two data words.
constexpr size_t kShortFormWords = 6;

// True for the layout words 5000, 5001 and 900A.
bool isShortFormLayout(uint32_t layout);

// Renders a short form of kShortFormWords words into `out` (format, carrier,
// parts, durations). Returns an error text, empty on success.
std::string renderShortForm(const std::vector<uint32_t>& words,
                            CapturedSignal& out);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_PRONTO_SHORT_FORMS_H
