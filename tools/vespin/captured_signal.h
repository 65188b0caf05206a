// SPDX-License-Identifier: GPL-2.0-or-later
// A signal read from a capture: its durations split into the once and the
// repeat part, its carrier, and where it was found.
#ifndef TAVREL_TOOLS_VESPIN_CAPTURED_SIGNAL_H
#define TAVREL_TOOLS_VESPIN_CAPTURED_SIGNAL_H

#include <cstdint>
#include <string>
#include <vector>

#include "ir_units.h"

namespace vespin_cli {

// Input formats. kAuto detects the format of every line on its own.
enum class InputFormat {
  kAuto,
  kPronto,
  kMode2,
  kRaw,
  kRawCodes,   // the raw_codes blocks of a lircd.conf
  kFlipper,    // the raw entries of a Flipper .ir file
  kBroadlink,  // Broadlink base64 packets
};

// "auto", "pronto", "mode2", "raw", "raw_codes", "flipper" or "broadlink".
const char* formatName(InputFormat format);
// The format of that name; false when the name is none of these.
bool parseFormatName(const std::string& name, InputFormat& format);
// The names of parseFormatName, as a message lists them.
std::string formatNames();

// A signal holds at most this many durations.
constexpr int kMaxDurations = 100000;
// The error text of a longer signal.
std::string tooManyDurations();
// Final space (us) given to a signal whose capture ends with a pulse. The
// decoder replaces the final space of a once-only signal by its own long
// gap, so the value only has to be clearly longer than any frame gap.
constexpr int kDefaultFinalGap = 100000;
// A mode2 space longer than this (us) ends the signal before it.
constexpr int kLongSpace = 100000;
// Carrier (Hz) of raw timings and mode2 captures unless one is given.
using ir_units::kDefaultFreq;

struct CapturedSignal {
  InputFormat format = InputFormat::kAuto;  // format it was read in
  int64_t line = 0;                         // line where it starts
  std::string name;                         // its name in the input, if any
  int freq = 0;                             // carrier in Hz, 0 when none
  int onceBursts = 0;                       // bursts of the once part
  int repeatBursts = 0;                     // bursts of the repeat part
  // 2 * (onceBursts + repeatBursts) durations in microseconds, on and off
  // alternately, once part first; every one positive.
  std::vector<int> durations;
};

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_CAPTURED_SIGNAL_H
