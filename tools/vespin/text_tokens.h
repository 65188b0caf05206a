// Splitting input lines into words and reading the numbers in them.
#ifndef TAVREL_TOOLS_VESPIN_TEXT_TOKENS_H
#define TAVREL_TOOLS_VESPIN_TEXT_TOKENS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vespin_cli {

// The line without leading and trailing white space (a CR included).
std::string_view trim(std::string_view line);

// The words of a line, separated by white space and, when `commas` is set,
// also by commas.
std::vector<std::string_view> splitWords(std::string_view line, bool commas);

// The words of a line one at a time, so that a reader can stop after the
// words it needs however long the line is.
class WordCursor {
 public:
  explicit WordCursor(std::string_view line, bool commas = false)
      : line_(line), commas_(commas) {}
  // The next word; false at the end of the line.
  bool next(std::string_view& word);
  // What is left of the line after the words read so far.
  std::string_view rest() const { return line_.substr(pos_); }

 private:
  bool separator(char c) const;
  std::string_view line_;
  bool commas_;
  size_t pos_ = 0;
};

// The first word of a line, empty when it has none.
std::string_view firstWord(std::string_view line);

enum class NumberStatus { kOk, kMalformed, kTooLarge };

// Decimal digits only (no sign), at most `max`.
NumberStatus parseDecimal(std::string_view text, int64_t max, int64_t& value);

// Hexadecimal digits only (no prefix), at most 8 of them.
NumberStatus parseHex(std::string_view text, uint32_t& value);

// The word shortened for an error message, in single quotes.
std::string quoted(std::string_view word);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_TEXT_TOKENS_H
