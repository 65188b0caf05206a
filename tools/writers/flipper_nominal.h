// The Flipper Zero's named infrared protocols: their names in a signals
// file and the nominal signal each sends for an address and a command,
// written from the protocols' public timing descriptions.
#ifndef TAVREL_TOOLS_WRITERS_FLIPPER_NOMINAL_H
#define TAVREL_TOOLS_WRITERS_FLIPPER_NOMINAL_H

#include <cstdint>
#include <vector>

namespace tavrel {
namespace flipper {

enum class Protocol {
  kNec,
  kNecExt,
  kNec42,
  kSamsung32,
  kPioneer,
  kKaseikyo,
  kRc5,
  kRc5x,
  kRc6,
  kSirc,
  kSirc15,
  kSirc20,
  kRca,
};

// A parsed signal as a Flipper stores it: the protocol with its address and
// command fields (each at most 32 bits, written as four bytes).
struct ParsedSignal {
  Protocol protocol;
  uint32_t address;
  uint32_t command;
};

bool operator==(const ParsedSignal& a, const ParsedSignal& b);

// The protocol's name in a signals file ("NEC", "NECext", "RC5X", ...).
const char* protocol_name(Protocol protocol);

// The carrier the protocol is sent at, in Hz.
int nominal_carrier(Protocol protocol);

// Whether the protocol has a toggle bit, which alternates between key
// presses and so may take either value in a stored signal.
bool has_toggle(Protocol protocol);

// The nominal frame of the signal: durations in microseconds, mark first,
// ending with the frame's last mark (the space after it belongs to the gap
// before the next frame). `toggle` is the toggle bit's value for the
// protocols that have one. Fields wider than the protocol's are cut to its
// width.
std::vector<int> nominal_frame(const ParsedSignal& signal, int toggle = 0);

// The six bytes of a Kaseikyo frame, as sent, for a Flipper address and
// command: maker code, parity nibble and genre 1, genre 2 and the command,
// the id, and the XOR check byte.
std::vector<int> kaseikyo_bytes(uint32_t address, uint32_t command);

// The parity nibble of a Kaseikyo maker code: the XOR of its four nibbles.
int kaseikyo_parity(int maker_code);

}  // namespace flipper
}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_FLIPPER_NOMINAL_H
