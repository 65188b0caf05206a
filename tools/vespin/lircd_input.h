// Remote definitions pasted from a lircd.conf. Inside "begin remote" ...
// "end remote" the remote's "frequency" and "gap" lines are kept (also
// when pasted without the "begin remote" line) and its other parameters
// passed over; each code of a "begin raw_codes" ...
// "end raw_codes" block (also one pasted without its remote) is one named
// signal: a "name" line, then its durations in microseconds over any number
// of lines, mark first, up to the next "name" line or the end of the
// block. The signal's carrier is the remote's frequency (the one given when
// the remote has none or 0), and a code that ends with a mark gets the
// remote's gap as its final space (the default final space without one).
// '#' starts a comment anywhere on a line. The codes of a "begin codes"
// block need the remote's protocol description to be rendered (that is
// tavrel's work) and are reported once per block, not read.
#ifndef TAVREL_TOOLS_VESPIN_LIRCD_INPUT_H
#define TAVREL_TOOLS_VESPIN_LIRCD_INPUT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"

namespace vespin_cli {

struct InputError;

class LircdReader {
 public:
  explicit LircdReader(int freq) : freq_(freq) {}

  // Starts inside a raw_codes block, as when every line is known to be one.
  void startInRawCodes() { section_ = Section::kRawCodes; }

  // Reads a line that is not blank and no comment when it belongs to a
  // remote definition: true when it did, with the signal of a completed
  // code appended to `done` and any error to `errors`.
  bool addLine(std::string_view line, int64_t lineNo,
               std::vector<CapturedSignal>& done,
               std::vector<InputError>& errors);

  // Ends the input: a code in progress is complete.
  void finish(std::vector<CapturedSignal>& done,
              std::vector<InputError>& errors);

 private:
  enum class Section { kNone, kRemote, kRawCodes, kCodes };
  // Keeps a "frequency" or "gap" line's value; other keys are passed over.
  bool remoteParameter(std::string_view key, std::string_view value,
                       int64_t lineNo, std::vector<InputError>& errors);
  void rawCodesLine(std::string_view line, int64_t lineNo,
                    std::vector<CapturedSignal>& done,
                    std::vector<InputError>& errors);
  void endCode(std::vector<CapturedSignal>& done,
               std::vector<InputError>& errors);

  int freq_;
  Section section_ = Section::kNone;
  bool inRemote_ = false;
  int remoteFreq_ = 0;
  int64_t remoteGap_ = 0;
  // The code in progress.
  bool inCode_ = false;
  bool codeFailed_ = false;
  std::string codeName_;
  int64_t codeLine_ = 0;
  std::vector<int> durations_;
};

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_LIRCD_INPUT_H
