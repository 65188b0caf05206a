// The text of a Flipper Zero infrared signals file: a header, then one
// block per code, each opened by a "#" line:
//
//   Filetype: IR signals file
//   Version: 1
//   #
//   name: KEY_POWER
//   type: parsed
//   protocol: NEC
//   address: 04 00 00 00
//   command: 08 00 00 00
//   #
//   name: KEY_MUTE
//   type: raw
//   frequency: 38000
//   duty_cycle: 0.330000
//   data: 9000 4500 560 ...
//
// Address and command are four bytes, least significant first, in
// two-digit uppercase hex; raw data are the rendered durations in
// microseconds, mark first. Codes a Flipper cannot take are left out and
// counted.
#ifndef TAVREL_TOOLS_WRITERS_FLIPPER_FORMAT_H
#define TAVREL_TOOLS_WRITERS_FLIPPER_FORMAT_H

#include <string>
#include <string_view>

#include "conversion_model.h"
#include "flipper_map.h"

namespace tavrel {

// What became of the codes of a file (or of a whole run).
struct FlipperStats {
  int parsed = 0;
  int raw = 0;
  int high_carrier = 0;  // raw codes above 56 kHz: older firmware refuses
  int not_rendered = 0;  // left out
  int too_long = 0;      // left out: more than 1024 durations
  int carrier_out_of_range = 0;  // left out: outside 10 kHz to 1 MHz

  FlipperStats& operator+=(const FlipperStats& other);
  int left_out() const;
  // One line, without its newline, telling what the Flipper files could
  // not keep as parsed signals; empty when every code was written parsed.
  std::string summary() const;
};

// The file's first lines.
extern const char kFlipperHeader[];

// A code name as it goes on its "name:" line: the file is line based, so
// control characters (CR and LF included) and bytes that are not UTF-8
// each become "_"; an empty name becomes "_".
std::string flipper_name(std::string_view name);

// Appends the block of one code to `out` (nothing when the code is left
// out) and counts it in `stats`. A code without a carrier of its own is
// sent at its remote's.
void append_flipper_block(std::string& out, const CodeInfo& code,
                          FlipperStats& stats, int remote_freq = 0);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_FLIPPER_FORMAT_H
