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

namespace {

// Appends " " and the word as at least four lowercase hexadecimal digits
// (printf's " %04x"), without a format call per word: a code has up to
// 257 words.
void append_word(std::string& line, unsigned word) {
  static const char kDigits[] = "0123456789abcdef";
  char buf[1 + 2 * sizeof(unsigned)];
  char* end = buf + sizeof buf;
  char* p = end;
  do {
    *--p = kDigits[word & 0xF];
    word >>= 4;
  } while (word != 0);
  while (end - p < 4) *--p = '0';
  *--p = ' ';
  line.append(p, static_cast<size_t>(end - p));
}

}  // namespace

std::string ccf_line(unsigned freq, const std::vector<int>& durations,
                     int min_remaining_gap) {
  int wptr = static_cast<int>(durations.size());
  std::string line = "      <ccf>0000";
  // Each word takes 5 characters, the longest more.
  line.reserve(line.size() + 5 * (durations.size() + 4) + 7);
  append_word(line, freq2ccfcode(freq));
  append_word(line, static_cast<unsigned>(intro_length(wptr)));
  append_word(line, 0u);
  for (int d : durations) append_word(line, us2ccftime(d, freq));
  append_word(line, us2ccftime(min_remaining_gap, freq));
  line += "</ccf>\n";
  return line;
}

}  // namespace tavrel
