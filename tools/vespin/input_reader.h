// Reading the signals of one input: every line is Pronto hex, raw timings
// or a mode2 line, detected per line or forced; blank lines end a mode2
// signal, lines starting with '#' are comments.
#ifndef TAVREL_TOOLS_VESPIN_INPUT_READER_H
#define TAVREL_TOOLS_VESPIN_INPUT_READER_H

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"
#include "mode2_input.h"

namespace vespin_cli {

struct InputError {
  int64_t line = 0;
  std::string message;
};

// The format of one non-blank line, kAuto when it is none of the three.
InputFormat detectFormat(std::string_view line);

class InputReader {
 public:
  using SignalSink = std::function<void(const CapturedSignal&)>;
  using ErrorSink = std::function<void(const InputError&)>;

  // `format` forces the format of every line unless it is kAuto; `freq` is
  // the carrier of raw timings and mode2 captures.
  InputReader(InputFormat format, int freq, SignalSink onSignal,
              ErrorSink onError);

  // Reads one line (numbered from 1 by the caller).
  void addLine(std::string_view line, int64_t lineNo);
  // Ends the input: a mode2 signal in progress is complete.
  void finish();

  // Reads every line of `in`, then finishes. Returns the number of lines.
  int64_t readAll(std::istream& in);

 private:
  void flushMode2();
  void flushDone();
  void emit(std::string error, CapturedSignal& s, int64_t lineNo);

  InputFormat format_;
  int freq_;
  SignalSink onSignal_;
  ErrorSink onError_;
  Mode2Reader mode2_;
  std::vector<CapturedSignal> done_;
};

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_INPUT_READER_H
