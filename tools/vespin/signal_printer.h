// SPDX-License-Identifier: GPL-2.0-or-later
// The output of the vespin command, one input signal at a time, in the
// form chosen on the command line.
//
// text (the default): one block per input signal; its header is the
// signal's name, or "line N" when the input gives it none (with --source:
// "FILE:LINE:" and then the name, if any); then, indented by two spaces,
// each decoding's line, "no decoding", the line saying the limit was
// reached, or "unreadable: MESSAGE" for a signal that could not be read.
//
// lines: the form of earlier versions, one line per decoding ("no
// decoding" for a signal without one), each starting with "FILE:LINE: "
// under --source and with "NAME: " for a named signal; unreadable signals
// appear on standard error only.
//
// json: one JSON object per input signal and line (output_format.h).
#ifndef TAVREL_TOOLS_VESPIN_SIGNAL_PRINTER_H
#define TAVREL_TOOLS_VESPIN_SIGNAL_PRINTER_H

#include <memory>
#include <string>
#include <vector>

#include "captured_signal.h"
#include "decoding_record.h"
#include "input_reader.h"

namespace vespin_cli {

enum class OutputForm { kText, kLines, kJson };

class SignalPrinter {
 public:
  virtual ~SignalPrinter() = default;
  // A signal read and decoded.
  virtual void signal(const std::string& file, const CapturedSignal& s,
                      const std::vector<vespin::Decoding>& decodings,
                      bool limited) = 0;
  // A signal that could not be read.
  virtual void unreadable(const std::string& file, const InputError& e) = 0;
  // After the last input; false when the output could not be completed.
  virtual bool finish() { return true; }
};

// The printer of one of the forms above, writing to standard output.
std::unique_ptr<SignalPrinter> makeSignalPrinter(OutputForm form, bool source);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_SIGNAL_PRINTER_H
