/*
 * Reads a Flipper signals file line by line, holding the state of the current entry between calls.
 * A name line opens an entry, the type and frequency lines adjust it, and the data line of a raw
 * entry completes it and appends the signal. Type and frequency must therefore come before the
 * data.
 */
#include "flipper_input.h"

#include "raw_input.h"
#include "text_tokens.h"

namespace vespin_cli {

namespace {

constexpr std::string_view kHeader = "Filetype: IR signals file";
// Keys of the header and of parsed entries: nothing to read in them.
constexpr std::string_view kPassedKeys[] = {"Filetype", "Version", "protocol",
                                            "address", "command"};
// Highest carrier read from a frequency line (Hz).
constexpr int64_t kMaxFlipperFreq = 1000000;

}  // namespace

bool isFlipperHeader(std::string_view line) { return trim(line) == kHeader; }

std::string FlipperReader::addLine(std::string_view line, int64_t lineNo,
                                   std::vector<CapturedSignal>& done) {
  // Only the first colon splits, so "name: TV: Power" names the entry "TV: Power".
  size_t colon = line.find(':');
  if (colon == std::string_view::npos)
    return "unrecognised line " + quoted(line) +
           " in a Flipper IR file: expected 'key: value'";
  std::string_view key = trim(line.substr(0, colon));
  std::string_view value = trim(line.substr(colon + 1));
  if (key == "name") return startEntry(value, lineNo);
  for (std::string_view passed : kPassedKeys)
    if (key == passed) return "";
  if (!inEntry_) return "Flipper key " + quoted(key) + " before any 'name:'";
  if (key == "type") {
    if (value != "raw" && value != "parsed")
      return "unknown Flipper entry type " + quoted(value);
    raw_ = value == "raw";
    return "";
  }
  if (key == "duty_cycle") return "";
  if (key == "frequency") {
    int64_t hz = 0;
    if (parseDecimal(value, kMaxFlipperFreq, hz) != NumberStatus::kOk)
      return "malformed Flipper frequency " + quoted(value);
    entryFreq_ = static_cast<int>(hz);
    return "";
  }
  if (key != "data") return "unknown Flipper key " + quoted(key);
  // An entry is not raw until its type line says so; until then its data is passed over.
  if (!raw_) return "";
  CapturedSignal s;
  std::string error = parseRaw(value, entryFreq_, s);
  // Closed before the error check, so bad data is reported once and not again as missing at the
  // next name.
  inEntry_ = false;
  if (!error.empty()) return error;
  s.format = InputFormat::kFlipper;
  s.line = entryLine_;
  s.name = name_;
  done.push_back(std::move(s));
  return "";
}

// The error concerns the entry before, yet the new one is opened all the same. Resetting the
// carrier keeps one entry's frequency from reaching the next.
std::string FlipperReader::startEntry(std::string_view name, int64_t lineNo) {
  std::string error;
  if (inEntry_ && raw_)
    error = "Flipper raw entry " + quoted(name_) + " has no 'data:' line";
  inEntry_ = true;
  raw_ = false;
  entryFreq_ = freq_;
  entryLine_ = lineNo;
  name_ = std::string(name);
  return error;
}

}  // namespace vespin_cli
