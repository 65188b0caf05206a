/*
 * Turns the base64 text of a learned infrared packet into a CapturedSignal, and picks such texts
 * out of JSON lines. parseBroadlink decodes the text to bytes, checks the header, then walks the
 * duration bytes into a LevelBuilder whose result becomes the once part of the signal.
 * readJsonLine stands apart from it: it hands back names and string values, and its caller decides
 * which values are packets. The parser reports a failure as an error text and success as an empty
 * one.
 */
#include "broadlink_input.h"

#include <cstdint>
#include <cstdio>

#include "levels.h"
#include "text_tokens.h"

namespace vespin_cli {

namespace {

constexpr std::string_view kHomeAssistantPrefix = "b64:";
constexpr std::string_view kPacketStart = "Jg";  // base64 of 0x26
constexpr uint8_t kInfrared = 0x26;
constexpr size_t kHeaderBytes = 4;
// One tick in microseconds: 269/8192 ms.
constexpr double kTickUs = 269000.0 / 8192.0;
// Longest packet text read: enough for kMaxDurations two-byte durations.
constexpr size_t kMaxTextBytes = (kHeaderBytes + 3 * kMaxDurations) * 4 / 3 + 4;

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string_view withoutPrefix(std::string_view text) {
  if (text.substr(0, kHomeAssistantPrefix.size()) == kHomeAssistantPrefix)
    text.remove_prefix(kHomeAssistantPrefix.size());
  return text;
}

// Decodes base64 (padding optional); an error text or empty.
std::string decodeBase64(std::string_view text, std::vector<uint8_t>& out) {
  // A byte leaves as soon as eight bits are there: for "Jg", 9 << 6 | 32 is 608 with count 12, and
  // 608 >> 4 gives 0x26. The cast to a byte drops the older bits still standing above it.
  uint32_t bits = 0;
  int count = 0;
  size_t end = text.find_last_not_of('=');
  // Text that is empty or nothing but '=' has no last character to find and is refused here, as is
  // a third '='.
  if (end == std::string_view::npos || text.size() - end - 1 > 2)
    return "malformed base64 padding";
  for (size_t i = 0; i <= end; ++i) {
    int v = base64Value(text[i]);
    if (v < 0)
      return "malformed base64 character " + quoted(text.substr(i, 1)) +
             " in a Broadlink packet";
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return "";
}

std::string hexByte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

}  // namespace

bool looksLikeBroadlink(std::string_view word) {
  return withoutPrefix(word).substr(0, kPacketStart.size()) == kPacketStart;
}

std::string parseBroadlink(std::string_view text, int freq,
                           CapturedSignal& out) {
  text = withoutPrefix(trim(text));
  if (text.size() > kMaxTextBytes) return tooManyDurations();
  std::vector<uint8_t> bytes;
  std::string error = decodeBase64(text, bytes);
  if (!error.empty()) return error;
  if (bytes.size() < kHeaderBytes)
    return "Broadlink packet of " + std::to_string(bytes.size()) +
           " bytes is shorter than its 4-byte header";
  if (bytes[0] != kInfrared)
    return "Broadlink packet type " + hexByte(bytes[0]) +
           " is not infrared (0x26)";
  // Low byte first: 0x2C 0x01 announces 300 bytes.
  size_t length = bytes[2] | size_t{bytes[3]} << 8;
  // Keeps every read below inside the buffer; surplus bytes are accepted.
  if (kHeaderBytes + length > bytes.size())
    return "Broadlink packet announces " + std::to_string(length) +
           " duration bytes but holds " +
           std::to_string(bytes.size() - kHeaderBytes);
  LevelBuilder levels;
  bool mark = true;
  size_t end = kHeaderBytes + length;
  // The level flips after each duration, a zero one included, so the alternation holds for what
  // follows.
  for (size_t i = kHeaderBytes; i < end; mark = !mark) {
    uint32_t ticks = bytes[i++];
    if (ticks == 0) {
      // Both bytes must lie before the announced end, or padding would be read as part of a
      // duration.
      if (i + 2 > end) return "Broadlink packet ends inside a duration";
      ticks = uint32_t{bytes[i]} << 8 | bytes[i + 1];
      i += 2;
    }
    // The bytes 00 01 12 are 274 ticks, 8997.3 us, stored as 8997.
    levels.add(mark, static_cast<int64_t>(ticks * kTickUs + 0.5));
    if (levels.size() > static_cast<size_t>(kMaxDurations))
      return tooManyDurations();
  }
  if (levels.size() == 0) return "Broadlink packet holds no mark";
  CapturedSignal s;
  s.format = InputFormat::kBroadlink;
  s.freq = freq;
  s.durations = levels.take(kDefaultFinalGap);
  // The whole packet is the once part; repeatBursts stays 0.
  s.onceBursts = static_cast<int>(s.durations.size() / 2);
  // `out` is replaced only on success, so after an error the caller still has its line and name
  // for the report.
  s.line = out.line;
  s.name = std::move(out.name);
  out = std::move(s);
  return "";
}

namespace {

// Reads a JSON string starting at text[i] == '"'; advances i past it.
// False when it does not end on the line.
bool readJsonString(std::string_view text, size_t& i, std::string& out) {
  out.clear();
  for (++i; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u': {
        uint32_t cp = 0;
        // i stands on the 'u' and the digits at i + 1 to i + 4, so i + 4 must still be an index
        // into the text.
        if (i + 4 >= text.size() ||
            parseHex(text.substr(i + 1, 4), cp) != NumberStatus::kOk)
          return false;
        i += 4;
        // The code point as UTF-8 (surrogate halves as they stand).
        if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else if (cp < 0x800) {
          out += static_cast<char>(0xC0 | cp >> 6);
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | cp >> 12);
          out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        break;
      }
      default:
        out += text[i];  // \" \\ \/
    }
  }
  return false;
}

void skipBlanks(std::string_view text, size_t& i) {
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
    ++i;
}

}  // namespace

bool readJsonLine(std::string_view line, std::vector<JsonPair>& pairs) {
  pairs.clear();
  line = trim(line);
  if (line.empty()) return false;
  bool json = line[0] == '{' || line[0] == '}';
  for (size_t i = 0; i < line.size();) {
    if (line[i] != '"') {
      ++i;
      continue;
    }
    JsonPair pair;
    // An unfinished string ends the scan; pairs found before it are kept.
    if (!readJsonString(line, i, pair.name)) break;
    skipBlanks(line, i);
    // A string with no colon after it is no key; the scan goes on behind it.
    if (i >= line.size() || line[i] != ':') continue;
    json = true;
    ++i;
    skipBlanks(line, i);
    // Any other value is left to the outer loop, so {"tv": {"on": "Jg"}} yields only the pair
    // named "on".
    if (i < line.size() && line[i] == '"') {
      if (!readJsonString(line, i, pair.value)) break;
      pairs.push_back(std::move(pair));
    }
  }
  return json;
}

}  // namespace vespin_cli
