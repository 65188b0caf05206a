// Fuzz target: the readers of the vespin command (Pronto hex, mode2 text,
// raw timings, format detection) and its output formats, over arbitrary
// text.
//
// The first input byte picks the format (auto, pronto, mode2, raw) and the
// carrier; the rest is the text, read line by line as a file is. Every
// signal read must keep the readers' promises (positive durations, twice
// as many as its bursts, at most the limit), every error must be one line,
// and the JSON text of arbitrary bytes must hold no raw control byte.
//
// Build on its own against the readers' sources:
//   clang++ -std=c++17 -g -fsanitize=fuzzer,address,undefined \
//     -Itools/vespin fuzz/parsers_fuzz.cpp tools/vespin/captured_signal.cpp \
//     tools/vespin/input_reader.cpp tools/vespin/mode2_input.cpp \
//     tools/vespin/output_format.cpp tools/vespin/pronto_input.cpp \
//     tools/vespin/raw_input.cpp tools/vespin/text_tokens.cpp -o parsers_fuzz
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "captured_signal.h"
#include "decoding.h"
#include "input_reader.h"
#include "output_format.h"

namespace {

using namespace vespin_cli;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "parsers_fuzz: %s\n", what);
  std::abort();
}

void checkSignal(const CapturedSignal& s, int freq) {
  if (s.onceBursts < 0 || s.repeatBursts < 0) fail("negative burst count");
  size_t bursts = static_cast<size_t>(s.onceBursts) + s.repeatBursts;
  if (s.durations.size() != 2 * bursts) fail("durations do not match counts");
  if (s.durations.size() > static_cast<size_t>(kMaxDurations))
    fail("signal longer than the limit");
  for (int us : s.durations)
    if (us <= 0) fail("duration not positive");
  if (s.format != InputFormat::kPronto && s.freq != freq)
    fail("carrier not the one given");
  if (s.format == InputFormat::kAuto) fail("signal without its format");
  if (s.line <= 0) fail("signal without its line");
  // The JSON text of the signal itself, with a made-up decoding.
  Decoding d;
  d.protocol = "P";
  jsonObject("f", s, {d});
}

void checkText(std::string_view text) {
  for (char c : jsonString(text))
    if (static_cast<unsigned char>(c) < 0x20) fail("raw control byte in JSON");
  Decoding d;
  d.protocol = std::string(text);
  d.misc = std::string(text);
  d.error = std::string(text);
  for (char c : textLine(d))
    if (c == '\n' || c == '\r') fail("line break in a text line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const InputFormat kFormats[] = {
      InputFormat::kAuto, InputFormat::kPronto, InputFormat::kMode2,
      InputFormat::kRaw};
  static const int kFreqs[] = {kDefaultFreq, 0, 36000, 56000};
  InputFormat format = kFormats[data[0] & 3];
  int freq = kFreqs[(data[0] >> 2) & 3];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  InputReader reader(
      format, freq, [&](const CapturedSignal& s) { checkSignal(s, freq); },
      [&](const InputError& e) {
        if (e.line <= 0) fail("error without its line");
        if (e.message.empty()) fail("empty error text");
        if (e.message.find_first_of("\r\n") != std::string::npos)
          fail("error of more than one line");
      });
  std::istringstream in(text);
  reader.readAll(in);
  checkText(text);
  return 0;
}
