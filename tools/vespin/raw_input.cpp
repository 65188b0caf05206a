/*
 * Turns one line of timings into a once part in which pulses and spaces alternate. parseRaw takes
 * words from a WordCursor, readTiming splits a word into sign and microseconds, and addLevel
 * appends the result or merges it. The size of the list carries the state between words: an odd
 * size means that the last entry is a pulse.
 */
#include "raw_input.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "text_tokens.h"

namespace vespin_cli {

namespace {

struct Timing {
  int sign;  // +1 pulse, -1 space, 0 unsigned
  int64_t us;
};

std::string readTiming(std::string_view word, Timing& t) {
  t.sign = 0;
  std::string_view digits = word;
  // A lone sign leaves no digits, which parseDecimal reports as malformed.
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
    t.sign = word[0] == '+' ? 1 : -1;
    digits.remove_prefix(1);
  }
  NumberStatus st = parseDecimal(digits, INT_MAX, t.us);
  if (st == NumberStatus::kMalformed)
    return "malformed duration " + quoted(word);
  if (st == NumberStatus::kTooLarge)
    return "duration " + quoted(word) + " is too long (at most " +
           std::to_string(INT_MAX) + " us)";
  if (t.us == 0) return "zero duration " + quoted(word);
  return "";
}

// Appends one level to alternating durations that start with a pulse,
// adding it to the previous one when that has the same level.
std::string addLevel(std::vector<int>& d, bool pulse, int64_t us) {
  if (d.empty() && !pulse) return "";  // a space before the first pulse
  bool lastIsPulse = d.size() % 2 == 1;
  // "+500 +400 -300" becomes 900, 300. The sum is formed in 64 bits, so the limit is tested before
  // the value is narrowed to int.
  if (!d.empty() && lastIsPulse == pulse) {
    if (d.back() + us > INT_MAX)
      return "merged duration is too long (at most " + std::to_string(INT_MAX) +
             " us)";
    d.back() += static_cast<int>(us);
    return "";
  }
  if (d.size() >= static_cast<size_t>(kMaxDurations)) return tooManyDurations();
  d.push_back(static_cast<int>(us));
  return "";
}

}  // namespace

bool looksLikeRaw(std::string_view line) {
  std::string_view t = trim(line);
  if (t.empty()) return false;
  char c = t[0];
  return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

std::string parseRaw(std::string_view line, int freq, CapturedSignal& out) {
  WordCursor words(line, true);
  std::string_view word;
  CapturedSignal s;
  s.format = InputFormat::kRaw;
  s.freq = freq;
  // -2 is a sign readTiming never gives, so it stands for "no word read yet".
  int firstSign = -2;
  while (words.next(word)) {
    Timing t;
    std::string error = readTiming(word, t);
    if (!error.empty()) return error;
    if (firstSign == -2) firstSign = t.sign;
    if ((firstSign == 0) != (t.sign == 0))
      return "durations mix signed and unsigned values at " + quoted(word) +
             ": write all with a sign (+pulse -space) or none";
    // Unsigned values take their level from their position, so addLevel neither drops nor merges
    // them.
    bool pulse = t.sign == 0 ? s.durations.size() % 2 == 0 : t.sign > 0;
    error = addLevel(s.durations, pulse, t.us);
    if (!error.empty()) return error;
  }
  if (firstSign == -2) return "no durations";
  if (s.durations.empty()) return "no pulse among the durations";
  // A burst is a pulse with its space, so the size must be even before it is halved.
  if (s.durations.size() % 2 == 1) s.durations.push_back(kDefaultFinalGap);
  s.onceBursts = static_cast<int>(s.durations.size() / 2);
  // `out` changes only from here on, so an error leaves it as it was.
  s.line = out.line;
  s.name = std::move(out.name);
  out = std::move(s);
  return "";
}

}  // namespace vespin_cli
