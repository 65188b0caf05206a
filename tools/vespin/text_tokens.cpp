/*
 * Cuts a line into words and reads numbers from them without copying text. trim, firstWord,
 * splitWords and WordCursor return views into the caller's line, which must outlive them.
 * WordCursor does the splitting for the other two word functions. The number parsers set their
 * result only when they return kOk.
 */
#include "text_tokens.h"

namespace vespin_cli {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hex words have at most this many digits (32 bits).
constexpr size_t kMaxHexDigits = 8;
// Words longer than this are cut in error messages.
constexpr size_t kShownWordLength = 24;

}  // namespace

std::string_view trim(std::string_view line) {
  size_t begin = 0, end = line.size();
  while (begin < end && isSpace(line[begin])) ++begin;
  while (end > begin && isSpace(line[end - 1])) --end;
  // For a blank line both ends meet, and the result is an empty view.
  return line.substr(begin, end - begin);
}

std::vector<std::string_view> splitWords(std::string_view line, bool commas) {
  std::vector<std::string_view> words;
  WordCursor cursor(line, commas);
  std::string_view word;
  while (cursor.next(word)) words.push_back(word);
  return words;
}

bool WordCursor::separator(char c) const {
  return isSpace(c) || (commas_ && c == ',');
}

// A run of separators counts as one, so "1,,2" with commas gives two words. Afterwards pos_ stands
// on the separator behind the word, which is therefore still part of rest(). At the end of the
// line `word` keeps its old value.
bool WordCursor::next(std::string_view& word) {
  while (pos_ < line_.size() && separator(line_[pos_])) ++pos_;
  size_t start = pos_;
  while (pos_ < line_.size() && !separator(line_[pos_])) ++pos_;
  if (pos_ == start) return false;
  word = line_.substr(start, pos_ - start);
  return true;
}

std::string_view firstWord(std::string_view line) {
  std::string_view word;
  WordCursor cursor(line);
  return cursor.next(word) ? word : std::string_view();
}

NumberStatus parseDecimal(std::string_view text, int64_t max, int64_t& value) {
  if (text.empty()) return NumberStatus::kMalformed;
  int64_t v = 0;
  bool tooLarge = false;
  // The scan goes on after the limit is passed, so that a later wrong character still makes the
  // text malformed rather than too large.
  for (char c : text) {
    if (c < '0' || c > '9') return NumberStatus::kMalformed;
    // v * 10 + d > max, tested without computing a value beyond max.
    const int d = c - '0';
    // With max 100, "101" reaches v = 10 and d = 1, and 10 > (100 - 1) / 10 = 9. The test of d
    // alone is needed for a max below 9: for max 5 and d 7 the division gives 0, which v = 0 does
    // not exceed.
    if (!tooLarge && (d > max || v > (max - d) / 10)) tooLarge = true;
    if (!tooLarge) v = v * 10 + d;
  }
  if (tooLarge) return NumberStatus::kTooLarge;
  value = v;
  return NumberStatus::kOk;
}

NumberStatus parseHex(std::string_view text, uint32_t& value) {
  if (text.empty()) return NumberStatus::kMalformed;
  uint32_t v = 0;
  for (char c : text) {
    int d = hexDigit(c);
    if (d < 0) return NumberStatus::kMalformed;
    // Digits beyond eight push the top ones out of v; the width check below rejects such a text
    // before v is used.
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  // Leading zeros do not count against the width.
  size_t significant = text.find_first_not_of('0');
  if (significant != std::string_view::npos &&
      text.size() - significant > kMaxHexDigits)
    return NumberStatus::kTooLarge;
  value = v;
  return NumberStatus::kOk;
}

std::string quoted(std::string_view word) {
  std::string out = "'";
  for (char c : word.substr(0, kShownWordLength)) {
    // Control and non-ASCII bytes are shown as '?' so that an error stays
    // one readable line.
    unsigned char u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u >= 0x7F) ? '?' : c;
  }
  if (word.size() > kShownWordLength) out += "...";
  return out + "'";
}

}  // namespace vespin_cli
