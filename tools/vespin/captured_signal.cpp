/*
 * Maps input formats to their names and back, and words the messages that list the formats or
 * refuse an overlong signal. Parsing and listing both walk kFormats and take the text from
 * formatName, so a new format needs an entry in both.
 */
#include "captured_signal.h"

#include <iterator>

namespace vespin_cli {

const char* formatName(InputFormat format) {
  switch (format) {
    case InputFormat::kPronto:
      return "pronto";
    case InputFormat::kMode2:
      return "mode2";
    case InputFormat::kRaw:
      return "raw";
    case InputFormat::kRawCodes:
      return "raw_codes";
    case InputFormat::kFlipper:
      return "flipper";
    case InputFormat::kBroadlink:
      return "broadlink";
    case InputFormat::kAuto:
      break;
  }
  return "auto";
}

namespace {

constexpr InputFormat kFormats[] = {
    InputFormat::kAuto,     InputFormat::kPronto,   InputFormat::kMode2,
    InputFormat::kRaw,      InputFormat::kRawCodes, InputFormat::kFlipper,
    InputFormat::kBroadlink};

}  // namespace

// `format` keeps its value when no name matches; the comparison is exact, case included.
bool parseFormatName(const std::string& name, InputFormat& format) {
  for (InputFormat f : kFormats) {
    if (name == formatName(f)) {
      format = f;
      return true;
    }
  }
  return false;
}

std::string formatNames() {
  std::string out;
  for (size_t i = 0; i < std::size(kFormats); ++i) {
    // Only the last name is joined with " or ": "auto, pronto, ..., flipper or broadlink".
    if (i > 0) out += i + 1 == std::size(kFormats) ? " or " : ", ";
    out += formatName(kFormats[i]);
  }
  return out;
}

std::string tooManyDurations() {
  return "signal has more than " + std::to_string(kMaxDurations) + " durations";
}

}  // namespace vespin_cli
