#include "pronto_input.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "text_tokens.h"

namespace vespin_cli {

namespace {

// Length of one unit of the frequency word, microseconds.
constexpr double kFreqWordUnit = 0.241246;
// Layout words of learned codes.
constexpr uint32_t kLearnedModulated = 0x0000;
constexpr uint32_t kLearnedUnmodulated = 0x0100;
// Words before the sequences: layout, frequency, once and repeat pairs.
constexpr size_t kHeaderWords = 4;
// Digits of a Pronto word as codes are written.
constexpr size_t kWordDigits = 4;

bool hasProntoMark(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] == '0') return true;
  for (char c : word)
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) return true;
  return false;
}

bool isHexWord(std::string_view word) {
  uint32_t ignored;
  return parseHex(word, ignored) == NumberStatus::kOk;
}

std::string hex4(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

std::string wordError(std::string_view word, size_t index, NumberStatus st) {
  std::string what = st == NumberStatus::kTooLarge ? "too large" : "malformed";
  return what + " Pronto word " + quoted(word) + " (word " +
         std::to_string(index + 1) + ")";
}

// The header words that decide the layout; an error text or empty.
std::string checkHeader(const std::vector<uint32_t>& words) {
  if (words.size() < kHeaderWords)
    return "Pronto code of " + std::to_string(words.size()) +
           " words is too short: the header alone has 4 words";
  if (words[0] != kLearnedModulated && words[0] != kLearnedUnmodulated)
    return "Pronto layout word " + hex4(words[0]) +
           " is not a learned code (0000 or 0100); other layouts are not "
           "read";
  if (words[1] == 0) return "Pronto frequency word is 0000";
  if (words.size() % 2 != 0)
    return "odd number of Pronto words (" + std::to_string(words.size()) + ")";
  uint64_t pairs = uint64_t{words[2]} + words[3];
  uint64_t announced = kHeaderWords + 2 * pairs;
  if (announced != words.size())
    return "Pronto header announces " + std::to_string(words[2]) + " + " +
           std::to_string(words[3]) + " burst pairs (" +
           std::to_string(announced) + " words) but the code has " +
           std::to_string(words.size()) + " words";
  if (2 * pairs > static_cast<uint64_t>(kMaxDurations))
    return tooManyDurations();
  return "";
}

}  // namespace

bool looksLikePronto(std::string_view line) {
  std::vector<std::string_view> words = splitWords(line, false);
  if (words.empty() || words[0].size() != kWordDigits || !isHexWord(words[0]))
    return false;
  if (hasProntoMark(words[0])) return true;
  return words.size() > 1 && words[1].size() == kWordDigits &&
         isHexWord(words[1]) && hasProntoMark(words[1]);
}

int prontoCarrier(uint32_t freqWord) {
  return static_cast<int>(1000000.0 / (freqWord * kFreqWordUnit) + 0.5);
}

double prontoMicroseconds(uint32_t periods, uint32_t freqWord) {
  return std::floor(static_cast<double>(periods) * freqWord * kFreqWordUnit +
                    0.5);
}

std::string parsePronto(std::string_view line, CapturedSignal& out) {
  std::vector<std::string_view> text = splitWords(line, false);
  // Longer codes fail the length limit anyway; stop reading words early.
  if (text.size() > kHeaderWords + kMaxDurations) return tooManyDurations();
  std::vector<uint32_t> words(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    NumberStatus st = parseHex(text[i], words[i]);
    if (st != NumberStatus::kOk) return wordError(text[i], i, st);
  }
  std::string error = checkHeader(words);
  if (!error.empty()) return error;

  CapturedSignal s;
  s.format = InputFormat::kPronto;
  s.freq = words[0] == kLearnedUnmodulated ? 0 : prontoCarrier(words[1]);
  s.onceBursts = static_cast<int>(words[2]);
  s.repeatBursts = static_cast<int>(words[3]);
  s.durations.reserve(words.size() - kHeaderWords);
  for (size_t i = kHeaderWords; i < words.size(); ++i) {
    double us = prontoMicroseconds(words[i], words[1]);
    if (us <= 0 || us > INT_MAX) {
      std::string word = "Pronto time word " + hex4(words[i]) + " (word " +
                         std::to_string(i + 1) + ")";
      if (us <= 0) return word + " is not a positive duration";
      return word + " is too long (" +
             std::to_string(static_cast<long long>(us)) + " us)";
    }
    s.durations.push_back(static_cast<int>(us));
  }
  s.line = out.line;
  out = std::move(s);
  return "";
}

}  // namespace vespin_cli
