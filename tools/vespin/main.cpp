// SPDX-License-Identifier: GPL-2.0-or-later
// vespin: prints the protocol decodings of captured infrared signals given
// as Pronto hex, LIRC mode2 text or raw timings.
#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "captured_signal.h"
#include "decoding.h"
#include "export_output.h"
#include "input_reader.h"
#include "output_format.h"
#include "signal_printer.h"
#include "text_tokens.h"
#include "vespin.h"

namespace {

using namespace vespin_cli;

constexpr const char* kProgram = "vespin";
constexpr int kStatusOk = 0;
constexpr int kStatusBadInput = 1;
constexpr int kStatusUsage = 2;
// Highest carrier accepted by --freq (Hz).
constexpr int kMaxFreq = 1000000;
// Name of standard input in messages and output.
constexpr const char* kStdinName = "<stdin>";

// A non-empty exportFormat takes precedence over form. output stays unset unless the option is
// given, which lets checkOutput() tell a missing path from "-".
struct Options {
  InputFormat from = InputFormat::kAuto;
  OutputForm form = OutputForm::kText;
  std::string exportFormat;  // an export format instead of form
  std::optional<std::string> output;
  int freq = kDefaultFreq;
  bool source = false;
  std::vector<std::string> files;
};

// The output formats by name.
struct OutputName {
  const char* name;
  OutputForm form;
};
constexpr OutputName kOutputNames[] = {{"text", OutputForm::kText},
                                       {"lines", OutputForm::kLines},
                                       {"json", OutputForm::kJson}};

// --format takes an output format, or (as in earlier versions) an input
// format, which then selects the input as --from does.
bool parseFormatOption(const std::string& name, Options& o) {
  for (const OutputName& out : kOutputNames)
    if (name == out.name) {
      o.form = out.form;
      // An earlier export format would otherwise still win in main(); with this, "-f flipper -f
      // json" prints json.
      o.exportFormat.clear();
      return true;
    }
  bool perRemote = false;
  if (isExportFormat(name, perRemote)) {
    // form can keep its old value, as it is not consulted while an export format is set.
    o.exportFormat = name;
    return true;
  }
  // The input formats --format selected before --from existed.
  for (InputFormat f : {InputFormat::kAuto, InputFormat::kPronto,
                        InputFormat::kMode2, InputFormat::kRaw})
    if (name == formatName(f)) {
      o.from = f;
      return true;
    }
  return false;
}

// The names --format takes for the output.
std::string outputNames() {
  // Builds the list for the error message on a bad --format. The export names are checked with
  // isExportFormat(), so the message does not offer one that parseFormatOption() would refuse.
  std::string names;
  for (const OutputName& out : kOutputNames)
    names += std::string(out.name) + ", ";
  for (const char* name : {"flipper", "irdb", "broadlink"}) {
    bool perRemote = false;
    if (isExportFormat(name, perRemote)) names += std::string(name) + ", ";
  }
  // Cuts the final ", ". The three fixed output names ensure that there is one to cut.
  return names.substr(0, names.size() - 2);
}

void printHelp() {
  std::printf(
      "Usage: %s [OPTION]... [FILE]...\n"
      "Print the protocol decodings of captured infrared signals.\n"
      "\n"
      "Each FILE (standard input when none is given, or for '-') holds\n"
      "signals as Pronto hex (one code per line or wrapped over several,\n"
      "short forms 5000, 5001 and 900A included); raw timings in\n"
      "microseconds, one signal per line (+9000 -4500 ... or 9000 4500 ...);\n"
      "LIRC mode2 text (pulse N / space N / timeout N lines, or the columns\n"
      "of mode2 -m; a space above 100 ms or a timeout ends a signal); the\n"
      "raw_codes of a lircd.conf; a Flipper .ir file; or Broadlink base64\n"
      "packets. A code may be named: NAME CODE, NAME: CODE, or NAME on the\n"
      "line before the code.\n"
      "\n"
      "  -f, --format=FORMAT  print FORMAT: text (default, one block per\n"
      "                       signal), lines (one line per decoding, as in\n"
      "                       0.1) or json; or write an export format:\n"
      "                       flipper or irdb (a file per input FILE in the\n"
      "                       folder of --output), broadlink (to --output,\n"
      "                       default standard output); auto, pronto,\n"
      "                       mode2 or raw select the input as --from does\n"
      "      --from=FORMAT    read every line as FORMAT: auto (default,\n"
      "                       detected), pronto, mode2, raw, raw_codes,\n"
      "                       flipper or broadlink\n"
      "  -o, --output=PATH    the file or folder of an export format\n"
      "  -c, --freq=HZ        carrier of signals whose input has none\n"
      "                       (default %d; 0 for unmodulated signals)\n"
      "  -j, --json           the same as --format=json\n"
      "  -s, --source         start each signal's output with FILE:LINE:\n"
      "  -h, --help           display this help and exit\n"
      "  -v, --version        display version information and exit\n"
      "\n"
      "Exit status: 0 when every signal was read, 1 when some input could\n"
      "not be read, 2 on a command line error.\n",
      kProgram, kDefaultFreq);
}

void printVersion() {
  // Zero-filled, so it is a terminated string even before anything is written to it.
  char decoder[256] = {};
  Version(decoder);
  std::printf("%s %s using Vespin decoder %s.\n", kProgram, TAVREL_VERSION,
              decoder);
}

// Ends the program with status 2 and never returns, so callers need no error path after it. An
// empty message prints the hint alone, for when getopt has already reported the problem.
[[noreturn]] void usageError(const std::string& message) {
  if (!message.empty())
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  std::exit(kStatusUsage);
}

// The output option against the format; exits on a usage error.
void checkOutput(const Options& o) {
  bool perRemote = false;
  // Runs after all options are read, because -o may come before the -f it depends on.
  if (o.exportFormat.empty()) {
    if (o.output)
      usageError("--output is for the export formats, not for " +
                 std::string(o.form == OutputForm::kJson    ? "json"
                             : o.form == OutputForm::kLines ? "lines"
                                                            : "text"));
    return;
  }
  // The name was accepted earlier, so the result is ignored; the call is made to fill in
  // perRemote.
  isExportFormat(o.exportFormat, perRemote);
  // A format that writes several files cannot go to standard output, so "-" is refused just like a
  // missing path.
  if (perRemote && (!o.output || *o.output == "-"))
    usageError(o.exportFormat +
               " writes one file per input into a folder: name the folder "
               "with --output=FOLDER");
}

// Leaves freq untouched on failure. The limit of 1000000 keeps the value within an int, and 0 is
// accepted for unmodulated signals.
bool parseFreq(const char* text, int& freq) {
  int64_t value = 0;
  if (parseDecimal(text, kMaxFreq, value) != NumberStatus::kOk) return false;
  freq = static_cast<int>(value);
  return true;
}

// Returns the options, or exits after --help, --version or a usage error.
Options readOptions(int argc, char** argv) {
  // 'F' is only the internal code of --from: it is not in the short option string below, so "-F"
  // is a usage error. The all-zero entry marks the end of the table for getopt_long.
  static const struct option kLongOptions[] = {
      {"format", required_argument, nullptr, 'f'},
      {"from", required_argument, nullptr, 'F'},
      {"output", required_argument, nullptr, 'o'},
      {"freq", required_argument, nullptr, 'c'},
      {"json", no_argument, nullptr, 'j'},
      {"source", no_argument, nullptr, 's'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},
      {nullptr, 0, nullptr, 0}};
  Options o;
  // getopt names the program after argv[0]; every message says "vespin".
  argv[0] = const_cast<char*>(kProgram);
  for (;;) {
    int c = getopt_long(argc, argv, "f:c:o:jshv", kLongOptions, nullptr);
    // From here on optind is the index of the first argument that is not an option.
    if (c == -1) break;
    switch (c) {
      case 'f':
        if (!parseFormatOption(optarg, o))
          usageError("invalid format " + quoted(optarg) + " (" + outputNames() +
                     "; or auto, pronto, mode2, raw)");
        break;
      case 'o':
        o.output = optarg;
        break;
      case 'F':
        if (!parseFormatName(optarg, o.from))
          usageError("invalid input format " + quoted(optarg) + " (" +
                     formatNames() + ")");
        break;
      case 'c':
        if (!parseFreq(optarg, o.freq))
          usageError("invalid carrier frequency " + quoted(optarg) + " (0 to " +
                     std::to_string(kMaxFreq) + " Hz)");
        break;
      case 'j':
        o.form = OutputForm::kJson;
        // Same rule as in parseFormatOption(): the last format given wins, so an earlier export
        // format has to go.
        o.exportFormat.clear();
        break;
      case 's':
        o.source = true;
        break;
      case 'h':
        // Exits at once, so options after this one and the --output check are not looked at.
        printHelp();
        std::exit(kStatusOk);
      case 'v':
        printVersion();
        std::exit(kStatusOk);
      default:
        usageError("");  // getopt has printed what is wrong
    }
  }
  checkOutput(o);
  for (int i = optind; i < argc; ++i) o.files.push_back(argv[i]);
  // Standard input becomes an ordinary entry of the list, which processFile() recognizes by its
  // "-".
  if (o.files.empty()) o.files.push_back("-");
  return o;
}

// Decodes and prints every signal of one input; false when some of it
// could not be read.
bool processInput(std::istream& in, const std::string& name, const Options& o,
                  SignalPrinter& printer) {
  bool ok = true;
  // Both callbacks capture locals by reference. That holds because the reader using them is a
  // local declared after them and ends with this call.
  auto onSignal = [&](const CapturedSignal& s) {
    bool limited = false;
    std::vector<vespin::Decoding> decodings = decodeSignal(s, &limited);
    printer.signal(name, s, decodings, limited);
  };
  // An error marks the input as failed but does not stop the reading. It goes both to the printer
  // and to stderr, there in the form "vespin: codes.txt:12: message", with the signal's name
  // before the message when it is known.
  auto onError = [&](const InputError& e) {
    ok = false;
    printer.unreadable(name, e);
    std::fflush(stdout);  // keep the error next to the output before it
    std::string what = e.name.empty() ? "" : textName(e.name) + ": ";
    std::fprintf(stderr, "%s: %s:%lld: %s%s\n", kProgram, name.c_str(),
                 static_cast<long long>(e.line), what.c_str(),
                 e.message.c_str());
  };
  InputReader reader(o.from, o.freq, onSignal, onError);
  reader.readAll(in);
  // LineSource returns kEnd for a failed read just as for a normal end, so the stream's bad bit is
  // what tells a broken input from a complete one.
  if (in.bad()) {
    std::fprintf(stderr, "%s: %s: read error\n", kProgram, name.c_str());
    return false;
  }
  return ok;
}

bool processFile(const std::string& path, const Options& o,
                 SignalPrinter& printer) {
  // "-" is handled before stat, so a file of that name has to be given as "./-".
  if (path == "-") return processInput(std::cin, kStdinName, o, printer);
  struct stat st;
  // On POSIX systems a directory can often be opened for reading and fails only at the first read,
  // so it is caught here with a clear message. When stat itself fails, the open below reports the
  // problem.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "%s: %s: is a directory\n", kProgram, path.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", kProgram, path.c_str(),
                 std::strerror(errno));
    return false;
  }
  return processInput(in, path, o, printer);
}

}  // namespace

// Handles the files in the order given with one printer shared by all of them, which lets an
// export format gather signals until finish(). Any failure along the way turns the exit status
// into 1.
int main(int argc, char** argv) {
  Options o = readOptions(argc, argv);
  // Standard input is only read through std::cin.
  std::ios::sync_with_stdio(false);
  // checkOutput() has already refused a per-input format without a folder, so the "-" fallback
  // applies only to an export format that can go to standard output.
  std::unique_ptr<SignalPrinter> printer =
      o.exportFormat.empty()
          ? makeSignalPrinter(o.form, o.source)
          : makeExportPrinter(o.exportFormat, o.output.value_or("-"));
  bool ok = true;
  // processFile() stands left of the && so that it runs even after an earlier file failed; the
  // other way round, the first failure would skip all later files.
  for (const std::string& path : o.files)
    ok = processFile(path, o, *printer) && ok;
  // Called first for the same reason: output must be completed even when some input was bad.
  ok = printer->finish() && ok;
  // Buffered output may fail only when it is flushed, for example on a full disk, while ferror()
  // catches a failure of an earlier write. Either one gives status 1 even if every signal was
  // read.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: write error: %s\n", kProgram,
                 std::strerror(errno));
    return kStatusBadInput;
  }
  return ok ? kStatusOk : kStatusBadInput;
}
