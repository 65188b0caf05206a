// SPDX-License-Identifier: GPL-2.0-or-later
#include "pronto_input.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ir_units.h"
#include "levels.h"
#include "pronto_short_forms.h"
#include "text_tokens.h"

namespace vespin_cli {

namespace {

// Length of one unit of the frequency word, microseconds.
constexpr double kFreqWordUnit = ir_units::kProntoClock;
// Layout words of learned codes.
constexpr uint32_t kLearnedModulated = 0x0000;
// Sets the reported carrier to 0 in finish(); the times are still counted in periods of the
// frequency word.
constexpr uint32_t kLearnedUnmodulated = 0x0100;
// Words before the sequences: layout, frequency, once and repeat pairs.
constexpr size_t kHeaderWords = 4;
// Digits of a Pronto word as codes are written.
constexpr size_t kWordDigits = 4;
// The frequency word that stands for 0000, a carrier too high for a word
// to state.
constexpr uint32_t kHighestCarrierWord = 0x0001;
// Words read of one code at most: a longer code fails the length limit.
constexpr size_t kMaxWords = kHeaderWords + kMaxDurations;

// Looks at form only; looksLikePronto() has already checked that the word is four hex digits.
// "006D" and "900A" carry a mark, "9024" could as well be a decimal timing.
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

bool isFourDigitWord(std::string_view word) {
  return word.size() == kWordDigits && isHexWord(word);
}

std::string hex4(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

// `index` counts from 0, the message from 1.
std::string wordError(std::string_view word, size_t index, NumberStatus st) {
  std::string what = st == NumberStatus::kTooLarge ? "too large" : "malformed";
  return what + " Pronto word " + quoted(word) + " (word " +
         std::to_string(index + 1) + ")";
}

bool isLearned(uint32_t layout) {
  return layout == kLearnedModulated || layout == kLearnedUnmodulated;
}

// The header words that decide the layout, once all four are read; an
// error text or empty.
std::string checkHeader(const std::vector<uint32_t>& words) {
  if (!isLearned(words[0]) && !isShortFormLayout(words[0]))
    return "Pronto layout word " + hex4(words[0]) +
           " is not a learned code (0000 or 0100) nor a short form (5000, "
           "5001, 900A); other layouts are not read";
  // Short forms stop here because their length is fixed and words 2 and 3 are not pair counts.
  if (!isLearned(words[0])) return "";
  // Summed in 64 bits so that large counts cannot wrap around and slip under the limit.
  if (2 * (uint64_t{words[2]} + words[3]) >
      static_cast<uint64_t>(kMaxDurations))
    return tooManyDurations();
  return "";
}

// One part's times in microseconds with its zero times merged away (see
// the header). Returns an error text when a time is too long.
std::string partDurations(const std::vector<uint32_t>& words, size_t first,
                          size_t count, bool isOnce, std::vector<int>& out) {
  // `part` starts anew for each sequence, so zero times merge within the once or the repeat part
  // but not across the boundary between them.
  LevelBuilder part;
  for (size_t i = first; i < first + count; ++i) {
    double us = prontoMicroseconds(words[i], words[1]);
    // Tested while still a double, before the value is narrowed for the builder and later stored
    // as int.
    if (us > INT_MAX)
      return "Pronto time word " + hex4(words[i]) + " (word " +
             std::to_string(i + 1) + ") is too long (" +
             std::to_string(static_cast<long long>(us)) + " us)";
    // On or off follows from the distance to the part's first word, even being on. Zero times are
    // passed on as well, which keeps this parity right.
    part.add((i - first) % 2 == 0, static_cast<int64_t>(us));
  }
  if (!isOnce) part.extendFinalSpace(part.leadingSilence());
  out = part.take(kDefaultFinalGap);
  return "";
}

}  // namespace

// "0000 006D" is accepted on its first word and "5000 0000" on its second, while "9024 4512" and a
// lone "5000" are not.
bool looksLikePronto(std::string_view line) {
  WordCursor cursor(line);
  std::string_view first, second;
  if (!cursor.next(first) || !isFourDigitWord(first)) return false;
  if (hasProntoMark(first)) return true;
  return cursor.next(second) && isFourDigitWord(second) &&
         hasProntoMark(second);
}

bool looksLikeProntoWords(std::string_view line) {
  return isFourDigitWord(firstWord(line));
}

// Adding 0.5 before the cast rounds to the nearest Hz: 006D is 109 units, about 26.296 us, which
// gives 38029 Hz.
int prontoCarrier(uint32_t freqWord) {
  return static_cast<int>(1000000.0 / (freqWord * kFreqWordUnit) + 0.5);
}

// The product is formed in double, so large words cannot overflow 32 bits. 0156 (342 periods) at
// 006D is 8993.17 us, returned as 8993.
double prontoMicroseconds(uint32_t periods, uint32_t freqWord) {
  return std::floor(static_cast<double>(periods) * freqWord * kFreqWordUnit +
                    0.5);
}

// 0 means not known yet, so callers must test for it before comparing. A header 0000 006D 0000
// 0022 announces 4 + 2 * 34 = 72 words.
size_t ProntoCollector::expectedWords() const {
  if (words_.size() < kHeaderWords) return 0;
  if (isShortFormLayout(words_[0])) return kShortFormWords;
  return kHeaderWords + 2 * (size_t{words_[2]} + words_[3]);
}

bool ProntoCollector::complete() const {
  size_t expected = expectedWords();
  return expected != 0 && words_.size() == expected;
}

// Words the mismatch finish() or addLine() has found; it does not check that there is one. The
// header length is tested first because the later branches read words 0, 2 and 3.
std::string ProntoCollector::countError() const {
  size_t n = words_.size();
  if (n < kHeaderWords)
    return "Pronto code of " + std::to_string(n) +
           " words is too short: the header alone has 4 words";
  if (isShortFormLayout(words_[0]))
    return "Pronto short form " + hex4(words_[0]) + " has " +
           std::to_string(n) + " words instead of " +
           std::to_string(kShortFormWords);
  if (n % 2 != 0)
    return "odd number of Pronto words (" + std::to_string(n) + ")";
  return "Pronto header announces " + std::to_string(words_[2]) + " + " +
         std::to_string(words_[3]) + " burst pairs (" +
         std::to_string(expectedWords()) + " words) but the code has " +
         std::to_string(n) + " words";
}

std::string ProntoCollector::addLine(std::string_view line) {
  WordCursor cursor(line);
  std::string_view text;
  bool overflow = false;
  while (cursor.next(text)) {
    // Asked again for each word, since the header may become complete in the middle of a line.
    size_t expected = expectedWords();
    if (expected != 0 && words_.size() >= expected) {
      // More words than announced: count them for the message, within the
      // limit.
      overflow = true;
      if (words_.size() >= kMaxWords) break;
      // The value does not matter, only the count: the code is dropped at the end of the line.
      words_.push_back(0);
      continue;
    }
    if (words_.size() >= kMaxWords) {
      reset();
      return tooManyDurations();
    }
    uint32_t word = 0;
    NumberStatus st = parseHex(text, word);
    if (st != NumberStatus::kOk) {
      // The message is built before reset(), because the word's position is taken from
      // words_.size().
      std::string error = wordError(text, words_.size(), st);
      reset();
      return error;
    }
    words_.push_back(word);
    // True once per code, when the fourth word arrives, so an unreadable layout or an excessive
    // length is refused before any time word is taken.
    if (words_.size() == kHeaderWords) {
      std::string error = checkHeader(words_);
      if (!error.empty()) {
        reset();
        return error;
      }
    }
  }
  if (overflow) {
    std::string error = countError();
    reset();
    return error;
  }
  return "";
}

// `out` brings in the caller's line and name and is changed only on success. The collector is
// empty afterwards in either case.
std::string ProntoCollector::finish(CapturedSignal& out) {
  if (!complete()) {
    std::string error = countError();
    reset();
    return error;
  }
  CapturedSignal s;
  std::string error;
  if (isShortFormLayout(words_[0])) {
    error = renderShortForm(words_, s);
  } else {
    // Must come before the carrier and the times are worked out: a word of 0 would divide by zero
    // in prontoCarrier() and make all times zero.
    if (words_[1] == 0) words_[1] = kHighestCarrierWord;
    s.format = InputFormat::kPronto;
    s.freq = words_[0] == kLearnedUnmodulated ? 0 : prontoCarrier(words_[1]);
    size_t onceWords = 2 * size_t{words_[2]};
    std::vector<int> once, repeat;
    error = partDurations(words_, kHeaderWords, onceWords, true, once);
    if (error.empty())
      error = partDurations(words_, kHeaderWords + onceWords,
                            2 * size_t{words_[3]}, false, repeat);
    // Counted from the merged times, not from the header, because zero times can leave fewer
    // bursts than announced.
    s.onceBursts = static_cast<int>(once.size() / 2);
    s.repeatBursts = static_cast<int>(repeat.size() / 2);
    s.durations = std::move(once);
    s.durations.insert(s.durations.end(), repeat.begin(), repeat.end());
  }
  // Done before the error is returned, so a failed code leaves no words behind for the next one.
  reset();
  if (!error.empty()) return error;
  s.line = out.line;
  s.name = std::move(out.name);
  out = std::move(s);
  return "";
}

// A line with too few words passes addLine() and is reported by finish(); one with too many
// already fails in addLine().
std::string parsePronto(std::string_view line, CapturedSignal& out) {
  ProntoCollector collector;
  std::string error = collector.addLine(line);
  if (!error.empty()) return error;
  return collector.finish(out);
}

}  // namespace vespin_cli
