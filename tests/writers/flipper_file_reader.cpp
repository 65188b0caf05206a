/*
 * Parses a signals file line by line and throws at the first departure from the layout.
 * readFlipperFile() drives a Lines cursor that hands out each line once, in order, and checks it
 * against a fixed text or against a key and a pattern. The patterns settle the form of a value
 * before it is converted, and range checks follow where the form admits too much. A file with only
 * the two header lines gives an empty list.
 */
#include "writers/flipper_file_reader.h"

#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ft {

namespace {

constexpr size_t kMaxRawDurations = 1024;
constexpr long kMinFrequency = 10000, kMaxFrequency = 1000000;

const std::set<std::string>& protocols() {
  static const std::set<std::string> names = {
      "NEC",  "NECext", "NEC42", "Samsung32", "Pioneer", "Kaseikyo", "RC5",
      "RC5X", "RC6",    "SIRC",  "SIRC15",    "SIRC20",  "RCA"};
  return names;
}

// Holds the split text and a cursor. next() moves the cursor before a line is checked, so at_ is
// by then the 1-based number of that line and fail() can report it as it is.
class Lines {
 public:
  explicit Lines(const std::string& text) {
    // std::getline() returns a last line the same way with or without its newline, so a missing
    // one has to be caught before the split.
    if (text.empty() || text.back() != '\n')
      throw std::runtime_error("the file does not end with a newline");
    if (text.find('\r') != std::string::npos)
      throw std::runtime_error("carriage return in the file");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
  }
  bool done() const { return at_ == lines_.size(); }
  // The value of the next line, which must read "<key>: <value>" with a
  // value matching `form`.
  std::string value(const std::string& key, const std::regex& form) {
    const std::string& line = next();
    const std::string lead = key + ": ";
    if (line.compare(0, lead.size(), lead) != 0)
      fail("expected \"" + lead + "\"");
    std::string v = line.substr(lead.size());
    if (!std::regex_match(v, form)) fail("bad value of " + key);
    return v;
  }
  void exact(const std::string& text) {
    if (next() != text) fail("expected \"" + text + "\"");
  }
  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error("line " + std::to_string(at_) + ": " + why);
  }

 private:
  const std::string& next() {
    if (done()) fail("unexpected end of file");
    return lines_[at_++];
  }
  std::vector<std::string> lines_;
  size_t at_ = 0;
};

// Expects the form kBytes has matched: two-digit groups starting at offsets 0, 3, 6 and 9, least
// significant first. "8D 02 20 01" gives 0x0120028D.
uint32_t bytes(const std::string& v) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k)
    out |= uint32_t(std::stoul(v.substr(3 * k, 2), nullptr, 16)) << (8 * k);
  return out;
}

}  // namespace

std::vector<FileEntry> readFlipperFile(const std::string& text) {
  static const std::regex kName("[^\\x00-\\x1F\\x7F]+");
  static const std::regex kType("parsed|raw");
  static const std::regex kWord("[A-Za-z0-9]+");
  static const std::regex kBytes("[0-9A-F]{2}( [0-9A-F]{2}){3}");
  // Seven digits at most, so std::stoi() cannot overflow and a value such as 9999999 is left to
  // the range check.
  static const std::regex kNumber("[1-9][0-9]{0,6}");
  // Also admits 0.000000 and values up to 1.999999; the check after the conversion narrows them to
  // above 0 and at most 1.
  static const std::regex kFraction("[01]\\.[0-9]{6}");
  // Single spaces and no leading zeros, which rules out durations of zero as well as negative
  // ones.
  static const std::regex kData("[1-9][0-9]*( [1-9][0-9]*)*");

  Lines lines(text);
  lines.exact("Filetype: IR signals file");
  lines.exact("Version: 1");
  std::vector<FileEntry> entries;
  while (!lines.done()) {
    FileEntry e;
    lines.exact("#");
    e.name = lines.value("name", kName);
    e.parsed = lines.value("type", kType) == "parsed";
    if (e.parsed) {
      e.protocol = lines.value("protocol", kWord);
      if (protocols().count(e.protocol) == 0) lines.fail("unknown protocol");
      e.address = bytes(lines.value("address", kBytes));
      e.command = bytes(lines.value("command", kBytes));
    } else {
      e.frequency = std::stoi(lines.value("frequency", kNumber));
      if (e.frequency < kMinFrequency || e.frequency > kMaxFrequency)
        lines.fail("frequency out of range");
      e.duty_cycle = std::stod(lines.value("duty_cycle", kFraction));
      if (e.duty_cycle <= 0 || e.duty_cycle > 1) lines.fail("bad duty cycle");
      std::istringstream data(lines.value("data", kData));
      for (int d; data >> d;) e.data.push_back(d);
      if (e.data.size() > kMaxRawDurations) lines.fail("too many durations");
    }
    entries.push_back(e);
  }
  return entries;
}

}  // namespace ft
