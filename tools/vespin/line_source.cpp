/*
 * Joins 4096-byte reads into lines and gives up on a line once it passes the limit. next() numbers
 * each line, then rejects an overlong one or one with a NUL byte before it does any clean-up of
 * the text.
 */
#include "line_source.h"

#include <cstring>
#include <string_view>

namespace vespin_cli {

namespace {

// Bytes read per call; a longer line is read in several.
constexpr size_t kChunk = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// UTF-8 no-break space (U+00A0) and narrow no-break space (U+202F).
constexpr std::string_view kNoBreakSpaces[] = {"\xC2\xA0", "\xE2\x80\xAF"};

// Writes one space per byte, so the line keeps its length: U+00A0 becomes two spaces and U+202F
// three.
void plainSpaces(std::string& line) {
  for (std::string_view nbsp : kNoBreakSpaces)
    for (size_t at = line.find(nbsp); at != std::string::npos;
         at = line.find(nbsp, at))
      line.replace(at, nbsp.size(), nbsp.size(), ' ');
}

}  // namespace

bool LineSource::readRaw(std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  char buffer[kChunk];
  for (;;) {
    in_.getline(buffer, sizeof buffer);
    size_t n = static_cast<size_t>(in_.gcount());
    if (in_.bad()) return false;
    // Tested before fail(), because a read that finds nothing at the end sets both flags. A last
    // line without a newline still counts.
    if (in_.eof()) {
      line.append(buffer, n);
      return !line.empty();
    }
    if (in_.fail()) {
      // The buffer filled before the newline: the line goes on.
      in_.clear();
      // No newline was taken here, so all n bytes belong to the line.
      line.append(buffer, n);
      // Checked after each piece, so a line never grows more than one piece past the limit.
      if (line.size() > kMaxLineBytes) {
        tooLong = true;
        return true;
      }
      continue;
    }
    line.append(buffer, n - 1);  // the count includes the newline
    tooLong = line.size() > kMaxLineBytes;
    return true;
  }
}

LineStatus LineSource::next(std::string& line) {
  bool tooLong = false;
  if (!readRaw(line, tooLong)) return LineStatus::kEnd;
  ++lineNo_;
  if (tooLong) return LineStatus::kTooLong;
  if (std::memchr(line.data(), '\0', line.size())) return LineStatus::kBinary;
  if (lineNo_ == 1 &&
      line.compare(0, kByteOrderMark.size(), kByteOrderMark.data(),
                   kByteOrderMark.size()) == 0)
    line.erase(0, kByteOrderMark.size());
  plainSpaces(line);
  return LineStatus::kLine;
}

std::string lineStatusMessage(LineStatus status) {
  if (status == LineStatus::kTooLong)
    return "line is longer than " + std::to_string(kMaxLineBytes) +
           " bytes; the rest of the input is not read";
  return "line holds a NUL byte, so the input is not text (UTF-16?); the "
         "rest of it is not read";
}

}  // namespace vespin_cli
