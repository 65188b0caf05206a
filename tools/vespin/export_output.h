// SPDX-License-Identifier: GPL-2.0-or-later
// vespin's signals written in one of the export formats (flipper, irdb,
// broadlink: the writers of tavrel's format table). Every input file is
// one remote, named after the file without its folder and last extension
// ("stdin" for standard input); every signal read is one code, named by the
// input's name for it or "line N". A code's durations are the signal's
// once part followed by one copy of its repeat part; its decodings are the
// signal's. An unmodulated signal (carrier 0) has no carrier the model can
// hold and is written with the default carrier. Signals that could not be
// read are left out (they are reported on standard error).
#ifndef TAVREL_TOOLS_VESPIN_EXPORT_OUTPUT_H
#define TAVREL_TOOLS_VESPIN_EXPORT_OUTPUT_H

#include <memory>
#include <string>

#include "conversion_model.h"
#include "signal_printer.h"

namespace vespin_cli {

// The remote name of an input file.
std::string remoteName(const std::string& file);

// The model code of a signal and its decodings.
tavrel::CodeInfo codeInfo(const CapturedSignal& s,
                          const std::vector<vespin::Decoding>& decodings);

// True when `format` names an export format vespin writes; `perRemote` is
// set when it writes a folder of files rather than one file.
bool isExportFormat(const std::string& format, bool& perRemote);

// A printer writing through the export format's writer to `output` (a
// file, "-" for standard output, or the folder of a per-remote format).
std::unique_ptr<SignalPrinter> makeExportPrinter(const std::string& format,
                                                 const std::string& output);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_EXPORT_OUTPUT_H
