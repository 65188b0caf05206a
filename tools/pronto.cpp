#include "pronto.h"

#include <cmath>

#include "settings.h"

namespace tavrel {

namespace {

// Pronto time base: one frequency-word unit is 0.241246 microseconds.
constexpr double kProntoClock = 0.241246;
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr unsigned kWord38kHz = 109;  // 0x006d

// Adds 0.5 and truncates toward zero, as the word formulas ask. Values no
// word can hold (not a number, beyond 64 bits) come out as 0 instead of
// being an undefined conversion.
unsigned to_word(double x) {
  x += 0.5;
  if (!(std::fabs(x) < 9.0e18)) return 0;
  return static_cast<unsigned>(static_cast<long long>(x));
}

}  // namespace

unsigned freq2ccfcode(unsigned freq) {
  if (freq == 0) return kWord38kHz;
  return to_word(kMicrosecondsPerSecond /
                 (static_cast<double>(freq) * kProntoClock));
}

unsigned us2ccftime(int ccftime, unsigned freq) {
  double f = freq == 0 ? kDefaultFreq : freq;
  return to_word(f * ccftime / kMicrosecondsPerSecond);
}

std::string ccf_line(unsigned freq, const std::vector<int>& durations,
                     int min_remaining_gap) {
  int wptr = static_cast<int>(durations.size());
  std::string line =
      strprintf("      <ccf>%04x %04x %04x %04x", 0u, freq2ccfcode(freq),
                static_cast<unsigned>(intro_length(wptr)), 0u);
  for (int d : durations) line += strprintf(" %04x", us2ccftime(d, freq));
  line += strprintf(" %04x", us2ccftime(min_remaining_gap, freq));
  line += "</ccf>\n";
  return line;
}

}  // namespace tavrel
