// LIRC mode2 captures: "pulse N", "space N" and "timeout N" lines (N in
// microseconds). Spaces before the first pulse are dropped, neighbouring
// lines of the same level add up, and a signal ends at a space longer than
// kLongSpace (which becomes its final space), at a timeout line (its time
// is added to the final space), or where the caller ends it (a blank line,
// a line of another format, the end of the input). A signal ended after a
// pulse gets the default final space.
#ifndef TAVREL_TOOLS_VESPIN_MODE2_INPUT_H
#define TAVREL_TOOLS_VESPIN_MODE2_INPUT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"

namespace vespin_cli {

// True when the line's first word is "pulse", "space" or "timeout".
bool looksLikeMode2(std::string_view line);

// True for the lines LIRC's mode2 prints around a capture ("Using driver
// ... on device ...", "Trying device: ...", "Using device: ...",
// "Warning: Running as root."), which carry no signal.
bool isMode2Chatter(std::string_view line);

class Mode2Reader {
 public:
  explicit Mode2Reader(int freq, InputFormat format = InputFormat::kMode2)
      : freq_(freq), format_(format) {}

  // Reads one line, appending any signal it completes to `done`. Returns
  // an error text, empty on success. After an error the signal in progress
  // is dropped, and its remaining lines are skipped up to its end.
  std::string addLine(std::string_view line, int64_t lineNo,
                      std::vector<CapturedSignal>& done);

  // Reads one duration of the given level, as the columns of `mode2 -m`
  // give them; the same as a "pulse N" or "space N" line.
  std::string addLevel(bool pulse, int64_t us, int64_t lineNo,
                       std::vector<CapturedSignal>& done);

  // True when a signal is in progress.
  bool inSignal() const { return inSignal_; }

  // Ends the signal in progress, if any, appending it to `done`.
  void finish(std::vector<CapturedSignal>& done);

 private:
  enum class Kind { kPulse, kSpace, kTimeout };
  // Reads the line's kind and duration; an error text or empty.
  static std::string parseLine(std::string_view line, Kind& kind, int64_t& us);
  // Applies one line read (or its error) to the signal in progress.
  std::string apply(std::string error, Kind kind, int64_t us, int64_t lineNo,
                    std::vector<CapturedSignal>& done);
  // Applies one good line to the signal in progress.
  std::string step(Kind kind, int64_t us, int64_t lineNo,
                   std::vector<CapturedSignal>& done);
  std::string addPulse(int64_t us, int64_t lineNo);
  void complete(int64_t finalSpace, std::vector<CapturedSignal>& done);
  void reset();

  int freq_;
  InputFormat format_;
  bool inSignal_ = false;  // a pulse has been read since the last end
  bool skipping_ = false;  // dropping the rest of a faulty signal
  int64_t startLine_ = 0;
  int64_t pendingSpace_ = 0;  // space after the last pulse
  std::vector<int> durations_;
};

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_MODE2_INPUT_H
