// SPDX-License-Identifier: GPL-2.0-or-later
// Test support for the vespin command: signals written as the capture
// texts it reads, and the signals and errors read back from a text.
#ifndef TESTS_VESPIN_CLI_CAPTURE_TEXT_H
#define TESTS_VESPIN_CLI_CAPTURE_TEXT_H

#include <string>
#include <vector>

#include "captured_signal.h"
#include "decoding.h"
#include "input_reader.h"
#include "support/signal_builder.h"

namespace vc {

// A Pronto code of the learned layout, as the export writes it: frequency
// word and times in carrier periods rounded from the exact carrier (38000
// Hz when freq is 0), four-digit uppercase words.
std::string prontoText(const std::vector<int>& once,
                       const std::vector<int>& repeat, int freq);

// Unsigned alternating durations ("9000 4500 560 ...").
std::string rawText(const std::vector<int>& durations);
// Signed durations ("+9000 -4500 +560 ...").
std::string signedText(const std::vector<int>& durations);

// mode2 lines ("pulse N" / "space N"), each ended by a newline.
std::string mode2Text(const std::vector<int>& durations);

// Everything read from a text.
struct ReadResult {
  std::vector<vespin_cli::CapturedSignal> signals;
  std::vector<vespin_cli::InputError> errors;
};
ReadResult readText(
    const std::string& text,
    vespin_cli::InputFormat format = vespin_cli::InputFormat::kAuto,
    int freq = vespin_cli::kDefaultFreq);

// The only signal of a text, failing the test when there is not exactly
// one or when there is an error.
vespin_cli::CapturedSignal readOne(
    const std::string& text,
    vespin_cli::InputFormat format = vespin_cli::InputFormat::kAuto,
    int freq = vespin_cli::kDefaultFreq);

// The only error of a text (empty, and a test failure, when there is not
// exactly one).
vespin_cli::InputError readError(
    const std::string& text,
    vespin_cli::InputFormat format = vespin_cli::InputFormat::kAuto);

// Expects the two lists of decodings to be equal in every field.
void expectSameDecodings(const std::vector<vespin::Decoding>& got,
                         const std::vector<vt::Decoding>& want);

}  // namespace vc

#endif  // TESTS_VESPIN_CLI_CAPTURE_TEXT_H
