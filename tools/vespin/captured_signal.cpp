#include "captured_signal.h"

namespace vespin_cli {

const char* formatName(InputFormat format) {
  switch (format) {
    case InputFormat::kPronto:
      return "pronto";
    case InputFormat::kMode2:
      return "mode2";
    case InputFormat::kRaw:
      return "raw";
    case InputFormat::kAuto:
      break;
  }
  return "auto";
}

bool parseFormatName(const std::string& name, InputFormat& format) {
  for (InputFormat f : {InputFormat::kAuto, InputFormat::kPronto,
                        InputFormat::kMode2, InputFormat::kRaw}) {
    if (name == formatName(f)) {
      format = f;
      return true;
    }
  }
  return false;
}

std::string tooManyDurations() {
  return "signal has more than " + std::to_string(kMaxDurations) + " durations";
}

}  // namespace vespin_cli
