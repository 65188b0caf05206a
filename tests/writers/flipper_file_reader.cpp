// SPDX-License-Identifier: GPL-2.0-or-later
#include "writers/flipper_file_reader.h"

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

class Lines {
 public:
  explicit Lines(const std::string& text) {
    if (text.empty() || text.back() != '\n')
      throw std::runtime_error("the file does not end with a newline");
    if (text.find('\r') != std::string::npos)
      throw std::runtime_error("carriage return in the file");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
  }
  bool done() const { return at_ == lines_.size(); }
  // The value of the next line, which must read "<key>: <value>" with a
  // value of the given form.
  std::string value(const std::string& key, bool (*form)(const std::string&)) {
    const std::string& line = next();
    const std::string lead = key + ": ";
    if (line.compare(0, lead.size(), lead) != 0)
      fail("expected \"" + lead + "\"");
    std::string v = line.substr(lead.size());
    if (!form(v)) fail("bad value of " + key);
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

bool digit(char c) { return c >= '0' && c <= '9'; }
bool upperHex(char c) { return digit(c) || (c >= 'A' && c <= 'F'); }

// The value forms.
bool isName(const std::string& v) {
  for (char c : v)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return !v.empty();
}
bool isType(const std::string& v) { return v == "parsed" || v == "raw"; }
bool isWord(const std::string& v) {
  for (char c : v)
    if (!digit(c) && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z'))
      return false;
  return !v.empty();
}
// "XX XX XX XX", uppercase hex.
bool isBytes(const std::string& v) {
  if (v.size() != 11) return false;
  for (size_t k = 0; k < v.size(); ++k)
    if (k % 3 == 2 ? v[k] != ' ' : !upperHex(v[k])) return false;
  return true;
}
// A positive decimal number without leading zeros, of at most `most`
// digits, at v[at]; returns the position after it or npos.
size_t number(const std::string& v, size_t at, size_t most) {
  size_t end = at;
  while (end < v.size() && digit(v[end])) ++end;
  if (end == at || v[at] == '0' || end - at > most) return std::string::npos;
  return end;
}
bool isNumber(const std::string& v) { return number(v, 0, 7) == v.size(); }
// "d.dddddd" with d 0 or 1.
bool isFraction(const std::string& v) {
  if (v.size() != 8 || (v[0] != '0' && v[0] != '1') || v[1] != '.')
    return false;
  for (size_t k = 2; k < v.size(); ++k)
    if (!digit(v[k])) return false;
  return true;
}
// Positive numbers separated by single spaces.
bool isData(const std::string& v) {
  for (size_t at = 0;;) {
    at = number(v, at, 9);
    if (at == std::string::npos) return false;
    if (at == v.size()) return true;
    if (v[at++] != ' ') return false;
  }
}

uint32_t bytes(const std::string& v) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k)
    out |= uint32_t(std::stoul(v.substr(3 * k, 2), nullptr, 16)) << (8 * k);
  return out;
}

}  // namespace

std::vector<FileEntry> readFlipperFile(const std::string& text) {
  Lines lines(text);
  lines.exact("Filetype: IR signals file");
  lines.exact("Version: 1");
  std::vector<FileEntry> entries;
  while (!lines.done()) {
    FileEntry e;
    lines.exact("#");
    e.name = lines.value("name", isName);
    e.parsed = lines.value("type", isType) == "parsed";
    if (e.parsed) {
      e.protocol = lines.value("protocol", isWord);
      if (protocols().count(e.protocol) == 0) lines.fail("unknown protocol");
      e.address = bytes(lines.value("address", isBytes));
      e.command = bytes(lines.value("command", isBytes));
    } else {
      e.frequency = std::stoi(lines.value("frequency", isNumber));
      if (e.frequency < kMinFrequency || e.frequency > kMaxFrequency)
        lines.fail("frequency out of range");
      e.duty_cycle = std::stod(lines.value("duty_cycle", isFraction));
      if (e.duty_cycle <= 0 || e.duty_cycle > 1) lines.fail("bad duty cycle");
      std::istringstream data(lines.value("data", isData));
      for (int d; data >> d;) e.data.push_back(d);
      if (e.data.size() > kMaxRawDurations) lines.fail("too many durations");
    }
    entries.push_back(e);
  }
  return entries;
}

}  // namespace ft
