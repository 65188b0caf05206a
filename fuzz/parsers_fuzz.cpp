// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the readers of the vespin command (Pronto hex in all its
// forms, mode2 text and columns, raw timings, raw_codes blocks, Flipper
// files, Broadlink packets and their JSON, named codes, format detection)
// and its output formats, over arbitrary text.
//
// The first input byte picks the input format (its low three bits: auto,
// pronto, mode2, raw, raw_codes, flipper, broadlink, and auto again) and
// the carrier; the rest is the text, read line by line as a file is, and
// also given whole to the packet and JSON-line readers. Every signal read
// must keep the readers' promises (positive durations, twice as many as
// its bursts, at most the limit), every error must be one line, and the
// JSON and text output of arbitrary bytes and names must hold no raw
// control byte or line break.
//
// Build on its own against the readers' sources:
//   clang++ -std=c++17 -g -fsanitize=fuzzer,address,undefined \
//     -Itools/vespin -Itools/common -Idecoder/api fuzz/parsers_fuzz.cpp \
//     $(ls tools/vespin/*.cpp | grep -v -e main.cpp -e decoding.cpp \
//       -e export_output.cpp) -o parsers_fuzz
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "broadlink_input.h"
#include "captured_signal.h"
#include "decoding_record.h"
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
  // Pronto, raw_codes and Flipper input may carry a carrier of its own.
  bool ownCarrier = s.format == InputFormat::kPronto ||
                    s.format == InputFormat::kRawCodes ||
                    s.format == InputFormat::kFlipper;
  if (!ownCarrier && s.freq != freq) fail("carrier not the one given");
  if (s.freq < 0) fail("negative carrier");
  if (s.format == InputFormat::kAuto) fail("signal without its format");
  if (s.line <= 0) fail("signal without its line");
  // The JSON object and the text header of the signal, with a made-up
  // decoding.
  vespin::Decoding d;
  d.protocol = "P";
  for (char c : jsonObject("f", s, {d}, true))
    if (static_cast<unsigned char>(c) < 0x20) fail("raw control byte in JSON");
  for (char c : textName(s.name))
    if (c == '\n' || c == '\r') fail("line break in a name");
}

void checkError(const InputError& e) {
  if (e.line <= 0) fail("error without its line");
  if (e.message.empty()) fail("empty error text");
  if (e.message.find_first_of("\r\n") != std::string::npos)
    fail("error of more than one line");
  for (char c : jsonUnreadable("f", e.line, e.name, e.message))
    if (static_cast<unsigned char>(c) < 0x20) fail("raw control byte in JSON");
}

// The packet and JSON-line readers on the whole text.
void checkPacketReaders(const std::string& text, int freq) {
  CapturedSignal s;
  s.line = 1;
  if (parseBroadlink(text, freq, s).empty()) checkSignal(s, freq);
  std::vector<JsonPair> pairs;
  readJsonLine(text, pairs);
  for (const JsonPair& p : pairs)
    if (p.name.size() > text.size() || p.value.size() > text.size())
      fail("JSON pair longer than its line");
}

void checkText(std::string_view text) {
  for (char c : jsonString(text))
    if (static_cast<unsigned char>(c) < 0x20) fail("raw control byte in JSON");
  vespin::Decoding d;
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
      InputFormat::kAuto,      InputFormat::kPronto,   InputFormat::kMode2,
      InputFormat::kRaw,       InputFormat::kRawCodes, InputFormat::kFlipper,
      InputFormat::kBroadlink, InputFormat::kAuto};
  static const int kFreqs[] = {kDefaultFreq, 0, 36000, 56000};
  InputFormat format = kFormats[data[0] & 7];
  int freq = kFreqs[(data[0] >> 3) & 3];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  InputReader reader(
      format, freq, [&](const CapturedSignal& s) { checkSignal(s, freq); },
      checkError);
  std::istringstream in(text);
  reader.readAll(in);
  checkText(text);
  checkPacketReaders(text, freq);
  return 0;
}
