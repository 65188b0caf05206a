// SPDX-License-Identifier: GPL-2.0-or-later
#include "pronto.h"

#include <algorithm>
#include <cmath>

#include "ir_units.h"
#include "settings.h"

namespace tavrel {

namespace {

using ir_units::kProntoClock;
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

// Longest word text: a space and eight hexadecimal digits.
constexpr size_t kWordRoom = 9;

// Writes " " and the word as at least four lowercase hexadecimal digits
// (printf's " %04x") at p and returns the end, without a format call per
// word: a code has up to 257 words.
char* put_word(char* p, unsigned word) {
  static const char kDigits[] = "0123456789abcdef";
  if (word <= 0xFFFF) {  // nearly every word: exactly four digits
    p[0] = ' ';
    p[1] = kDigits[word >> 12];
    p[2] = kDigits[(word >> 8) & 0xF];
    p[3] = kDigits[(word >> 4) & 0xF];
    p[4] = kDigits[word & 0xF];
    return p + 5;
  }
  int digits = 4;
  while (digits < 8 && (word >> (4 * digits)) != 0) ++digits;
  *p++ = ' ';
  for (int k = digits - 1; k >= 0; --k) *p++ = kDigits[(word >> (4 * k)) & 0xF];
  return p;
}

}  // namespace

std::string ccf_words(unsigned freq, const std::vector<int>& durations,
                      int min_remaining_gap) {
  static constexpr char kFirst[] = "0000";
  int wptr = static_cast<int>(durations.size());
  std::string words(sizeof kFirst - 1 + kWordRoom * (durations.size() + 4),
                    '\0');
  char* p = &words[0];
  p = std::copy_n(kFirst, sizeof kFirst - 1, p);
  p = put_word(p, freq2ccfcode(freq));
  p = put_word(p, static_cast<unsigned>(intro_length(wptr)));
  p = put_word(p, 0u);
  for (int d : durations) p = put_word(p, us2ccftime(d, freq));
  p = put_word(p, us2ccftime(min_remaining_gap, freq));
  words.resize(static_cast<size_t>(p - words.data()));
  return words;
}

std::string ccf_line(unsigned freq, const std::vector<int>& durations,
                     int min_remaining_gap) {
  return "      <ccf>" + ccf_words(freq, durations, min_remaining_gap) +
         "</ccf>\n";
}

}  // namespace tavrel
