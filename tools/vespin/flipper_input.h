// Flipper Zero IR signals files (.ir): after the "Filetype: IR signals
// file" and "Version: 1" header, one entry per signal of "key: value"
// lines, '#' lines between them:
//
//   name: Power
//   type: raw
//   frequency: 38000
//   duty_cycle: 0.330000
//   data: 9000 4500 560 560 ...
//
// A raw entry is a named signal: its durations in microseconds, mark first
// (a final mark gets the default final space), at its frequency (the one
// given when the entry has none). A parsed entry (type: parsed, protocol:,
// address:, command:) already names its protocol and is passed over.
#ifndef TAVREL_TOOLS_VESPIN_FLIPPER_INPUT_H
#define TAVREL_TOOLS_VESPIN_FLIPPER_INPUT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"

namespace vespin_cli {

// True for the first line of such a file.
bool isFlipperHeader(std::string_view line);

class FlipperReader {
 public:
  explicit FlipperReader(int freq) : freq_(freq) {}

  // Reads one line that is not blank and no comment, appending the signal
  // of a completed raw entry to `done`. Returns an error text, empty on
  // success.
  std::string addLine(std::string_view line, int64_t lineNo,
                      std::vector<CapturedSignal>& done);

 private:
  std::string startEntry(std::string_view name, int64_t lineNo);
  int freq_;
  bool inEntry_ = false;
  bool raw_ = false;
  int entryFreq_ = 0;
  int64_t entryLine_ = 0;
  std::string name_;
};

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_FLIPPER_INPUT_H
