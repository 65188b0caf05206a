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
#include <string>
#include <vector>

#include "captured_signal.h"
#include "decoding.h"
#include "input_reader.h"
#include "output_format.h"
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

struct Options {
  InputFormat format = InputFormat::kAuto;
  int freq = kDefaultFreq;
  bool json = false;
  bool source = false;
  std::vector<std::string> files;
};

void printHelp() {
  std::printf(
      "Usage: %s [OPTION]... [FILE]...\n"
      "Print the protocol decodings of captured infrared signals.\n"
      "\n"
      "Each FILE (standard input when none is given, or for '-') holds\n"
      "signals as Pronto hex of the learned layout, one code per line;\n"
      "raw timings in microseconds, one signal per line (+9000 -4500 ... or\n"
      "9000 4500 ...); or LIRC mode2 text (pulse N / space N / timeout N\n"
      "lines, a space above 100 ms or a timeout ends a signal).\n"
      "\n"
      "  -f, --format=FORMAT  read every line as FORMAT: auto (default, per\n"
      "                       line), pronto, mode2 or raw\n"
      "  -c, --freq=HZ        carrier of raw timings and mode2 captures\n"
      "                       (default %d; 0 for unmodulated signals)\n"
      "  -j, --json           print one JSON object per signal\n"
      "  -s, --source         start each text line with FILE:LINE: of its\n"
      "                       signal\n"
      "  -h, --help           display this help and exit\n"
      "  -v, --version        display version information and exit\n"
      "\n"
      "Exit status: 0 when every signal was read, 1 when some input could\n"
      "not be read, 2 on a command line error.\n",
      kProgram, kDefaultFreq);
}

void printVersion() {
  char decoder[256] = {};
  Version(decoder);
  std::printf("%s %s using Vespin decoder %s.\n", kProgram, TAVREL_VERSION,
              decoder);
}

[[noreturn]] void usageError(const std::string& message) {
  if (!message.empty())
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  std::exit(kStatusUsage);
}

bool parseFreq(const char* text, int& freq) {
  int64_t value = 0;
  if (parseDecimal(text, kMaxFreq, value) != NumberStatus::kOk) return false;
  freq = static_cast<int>(value);
  return true;
}

// Returns the options, or exits after --help, --version or a usage error.
Options readOptions(int argc, char** argv) {
  static const struct option kLongOptions[] = {
      {"format", required_argument, nullptr, 'f'},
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
    int c = getopt_long(argc, argv, "f:c:jshv", kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'f':
        if (!parseFormatName(optarg, o.format))
          usageError("invalid format " + quoted(optarg) +
                     " (auto, pronto, mode2 or raw)");
        break;
      case 'c':
        if (!parseFreq(optarg, o.freq))
          usageError("invalid carrier frequency " + quoted(optarg) + " (0 to " +
                     std::to_string(kMaxFreq) + " Hz)");
        break;
      case 'j':
        o.json = true;
        break;
      case 's':
        o.source = true;
        break;
      case 'h':
        printHelp();
        std::exit(kStatusOk);
      case 'v':
        printVersion();
        std::exit(kStatusOk);
      default:
        usageError("");  // getopt has printed what is wrong
    }
  }
  for (int i = optind; i < argc; ++i) o.files.push_back(argv[i]);
  if (o.files.empty()) o.files.push_back("-");
  return o;
}

// Decodes and prints every signal of one input; false when some of it
// could not be read.
bool processInput(std::istream& in, const std::string& name, const Options& o) {
  bool ok = true;
  auto onSignal = [&](const CapturedSignal& s) {
    std::vector<Decoding> decodings = decodeSignal(s);
    if (o.json) {
      std::printf("%s\n", jsonObject(name, s, decodings).c_str());
      return;
    }
    std::string prefix =
        o.source ? name + ":" + std::to_string(s.line) + ": " : "";
    if (decodings.empty())
      std::printf("%s%s\n", prefix.c_str(), std::string(kNoDecoding).c_str());
    for (const Decoding& d : decodings)
      std::printf("%s%s\n", prefix.c_str(), textLine(d).c_str());
  };
  auto onError = [&](const InputError& e) {
    ok = false;
    std::fflush(stdout);  // keep the error next to the output before it
    std::fprintf(stderr, "%s: %s:%lld: %s\n", kProgram, name.c_str(),
                 static_cast<long long>(e.line), e.message.c_str());
  };
  InputReader reader(o.format, o.freq, onSignal, onError);
  reader.readAll(in);
  if (in.bad()) {
    std::fprintf(stderr, "%s: %s: read error\n", kProgram, name.c_str());
    return false;
  }
  return ok;
}

bool processFile(const std::string& path, const Options& o) {
  if (path == "-") return processInput(std::cin, kStdinName, o);
  struct stat st;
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
  return processInput(in, path, o);
}

}  // namespace

int main(int argc, char** argv) {
  Options o = readOptions(argc, argv);
  // Standard input is only read through std::cin.
  std::ios::sync_with_stdio(false);
  bool ok = true;
  for (const std::string& path : o.files) ok = processFile(path, o) && ok;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: write error: %s\n", kProgram,
                 std::strerror(errno));
    return kStatusBadInput;
  }
  return ok ? kStatusOk : kStatusBadInput;
}
