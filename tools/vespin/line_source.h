// The lines of one input, read with bounded memory: a line longer than
// kMaxLineBytes or one holding a NUL byte ends the input (there is no
// telling where a next line would start, and a NUL marks a file that is not
// text), so /dev/zero or a 100 MB line costs no more than one line's room.
// Text as it is pasted from other programs is cleaned on the way: a UTF-8
// byte-order mark before the first line is dropped and non-breaking spaces
// become plain spaces (CR line ends and tabs are white space to the
// readers).
#ifndef TAVREL_TOOLS_VESPIN_LINE_SOURCE_H
#define TAVREL_TOOLS_VESPIN_LINE_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace vespin_cli {

// Longest line read (bytes, without its newline): room for the longest
// signal (100,000 durations) in any of the text shapes.
constexpr size_t kMaxLineBytes = size_t{1} << 21;

enum class LineStatus {
  kLine,     // a line was read
  kEnd,      // the input has ended (or could not be read further)
  kTooLong,  // the line is longer than kMaxLineBytes: input abandoned
  kBinary,   // the line holds a NUL byte: input abandoned
};

class LineSource {
 public:
  explicit LineSource(std::istream& in) : in_(in) {}

  // Reads the next line into `line`; its number is lineNo() afterwards.
  LineStatus next(std::string& line);
  int64_t lineNo() const { return lineNo_; }

 private:
  // Reads up to the newline; false at the end of the input.
  bool readRaw(std::string& line, bool& tooLong);
  std::istream& in_;
  int64_t lineNo_ = 0;
};

// The message of an abandoned input (kTooLong or kBinary).
std::string lineStatusMessage(LineStatus status);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_LINE_SOURCE_H
