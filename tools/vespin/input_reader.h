// Reading the signals of one input, line by line, in any of the shapes
// people hold codes in (see the man page for the rules in full):
//
// - Pronto hex, one code per line or over several lines (a code ends when
//   the words its header announces are complete), short forms included;
// - raw timings, one signal per line (a line that starts in its first
//   column); lines of unsigned numbers that are indented, as `mode2 -m`
//   prints its columns, are one signal up to a blank line, a line of
//   another kind or a space above 100 ms (a single number above 100 ms is
//   the silence before such a capture);
// - mode2 "pulse N" / "space N" / "timeout N" lines, and the lines mode2
//   prints around a capture, which are skipped;
// - lircd.conf remote definitions with raw_codes blocks;
// - Flipper .ir files and Broadlink base64 packets (also in the JSON object
//   that stores them).
//
// A Pronto code, raw timings or a packet may carry a name: before it on the
// same line, separated by white space or a colon (a name that could be
// read as a number needs the colon), or alone on the line before it (a
// line counts as such a name only when a code follows it). Blank lines end
// a mode2 signal; lines starting with '#' are comments.
#ifndef TAVREL_TOOLS_VESPIN_INPUT_READER_H
#define TAVREL_TOOLS_VESPIN_INPUT_READER_H

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"
#include "flipper_input.h"
#include "lircd_input.h"
#include "mode2_input.h"
#include "pronto_input.h"

namespace vespin_cli {

struct InputError {
  int64_t line = 0;
  std::string message;
  std::string name;  // of the signal that could not be read, if known
};

// The format of one non-blank line by its first words: mode2, Pronto, a
// Broadlink packet or raw timings; kAuto when it is none of these.
InputFormat detectFormat(std::string_view line);

class InputReader {
 public:
  using SignalSink = std::function<void(const CapturedSignal&)>;
  using ErrorSink = std::function<void(const InputError&)>;

  // `format` forces the format of every line unless it is kAuto; `freq` is
  // the carrier of signals whose input carries none.
  InputReader(InputFormat format, int freq, SignalSink onSignal,
              ErrorSink onError);

  // Reads one line (numbered from 1 by the caller).
  void addLine(std::string_view line, int64_t lineNo);
  // Ends the input: a signal in progress is complete.
  void finish();

  // Reads every line of `in`, then finishes. Returns the number of lines.
  int64_t readAll(std::istream& in);

 private:
  // The parts of addLine, each true when it took the line.
  bool continuePronto(std::string_view line);
  bool readColumns(std::string_view text, std::string_view line,
                   int64_t lineNo);
  bool readJson(std::string_view line, int64_t lineNo);
  // Reads a code (perhaps named) of the line; false when it holds none.
  bool readNamedCode(std::string_view line, int64_t lineNo);
  void readCode(std::string_view code, InputFormat format, std::string name,
                int64_t lineNo);

  void endPronto();
  void endRuns();
  void dropPendingName();
  void flushDone();
  void report(int64_t lineNo, std::string message, std::string name = "");
  void emit(std::string error, CapturedSignal& s);

  InputFormat format_;
  int freq_;
  SignalSink onSignal_;
  ErrorSink onError_;
  Mode2Reader mode2_;
  Mode2Reader columns_;
  bool columnPulseNext_ = true;
  LircdReader lircd_;
  FlipperReader flipper_;
  bool inFlipper_ = false;
  ProntoCollector pronto_;
  CapturedSignal prontoSignal_;  // line and name of the code in progress
  // A line that names the code after it, when one follows.
  std::string pendingName_;
  int64_t pendingLine_ = 0;
  // The name for the first signal of a mode2 capture that follows it.
  std::string runName_;
  std::vector<CapturedSignal> done_;
  std::vector<InputError> errors_;
};

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_INPUT_READER_H
