// SPDX-License-Identifier: GPL-2.0-or-later
#include "output_format.h"

#include <cstdint>
#include <cstdio>

namespace vespin_cli {

namespace {

// Marks a number the decoding does not have. Text output leaves such a number out, JSON writes
// null.
constexpr int kAbsent = -1;
constexpr size_t kHexValues = 4;

// A text in double quotes for the text line.
std::string textQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char esc[8];
      // At most four characters and the terminator, so esc is large enough: a tab becomes \x09.
      std::snprintf(esc, sizeof esc, "\\x%02X", u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// An empty name needs quotes to be visible at all. Bytes from 0x80 up do not ask for quotes; the
// unsigned copy matters, since where char is signed they would compare below 0x20.
bool needsQuotes(std::string_view name) {
  if (name.empty()) return true;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '"' || c == '\\' || u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

// Hexadecimal with 0x, a minus sign in front of a negative value.
std::string hexText(int value) {
  // Widened first because the smallest int has no positive counterpart in int: it prints as
  // -0x80000000, and -26 as -0x1A.
  int64_t v = value;
  char text[24];
  std::snprintf(text, sizeof text, "%s0x%llX", v < 0 ? "-" : "",
                static_cast<unsigned long long>(v < 0 ? -v : v));
  return text;
}

std::string jsonNumber(int value) {
  return value == kAbsent ? "null" : std::to_string(value);
}

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
size_t utf8Length(std::string_view text, size_t i) {
  // The lead byte gives the length and the smallest code point that needs that length. 0x80 to
  // 0xC1 cannot start a valid sequence, and neither can anything above 0xF4.
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n;
  uint32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC gives
  // 0x2, then 0x82, then 0x20AC.
  uint32_t cp = c & (0x3F >> (n - 1));
  for (size_t k = 1; k < n; ++k) {
    unsigned char t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  // Refuses what the bit patterns alone let through: E0 80 80 is overlong (0 is below 0x800), ED
  // A0 80 is the surrogate 0xD800, and F4 90 80 80 lies beyond 0x10FFFF.
  return (cp < min || cp > 0x10FFFF || surrogate) ? 0 : n;
}

}  // namespace

std::string textLine(const vespin::Decoding& d) {
  std::string out =
      needsQuotes(d.protocol) ? textQuoted(d.protocol) : d.protocol;
  if (d.device != kAbsent) out += " device=" + std::to_string(d.device);
  if (d.subDevice != kAbsent)
    out += " subdevice=" + std::to_string(d.subDevice);
  if (d.obc != kAbsent) out += " obc=" + std::to_string(d.obc);
  std::string hex;
  // Skipping absent values loses their positions: {26, -1, 5, -1} prints as hex=0x1A,0x5. The JSON
  // form keeps the positions.
  for (size_t k = 0; k < kHexValues; ++k) {
    if (d.hex[k] == kAbsent) continue;
    hex += (hex.empty() ? "" : ",") + hexText(d.hex[k]);
  }
  if (!hex.empty()) out += " hex=" + hex;
  if (!d.misc.empty()) out += " misc=" + textQuoted(d.misc);
  if (!d.error.empty()) out += " error=" + textQuoted(d.error);
  return out;
}

// Walks the text byte by byte. The `continue` statements in the switch go on with the for loop, so
// a character with a short escape does not reach the tests below and is written once.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char u = static_cast<unsigned char>(text[i]);
    char esc[8];
    switch (text[i]) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    // JSON forbids raw characters below 0x20; 0x7F is escaped as well though JSON would allow it.
    if (u < 0x20 || u == 0x7F) {
      std::snprintf(esc, sizeof esc, "\\u%04X", u);
      out += esc;
    } else if (u < 0x80) {
      out += text[i];
    } else if (size_t n = utf8Length(text, i)) {
      out.append(text.substr(i, n));
      // The loop's own ++i steps over the last byte of the sequence.
      i += n - 1;
    } else {
      std::snprintf(esc, sizeof esc, "\\u%04X", u);
      out += esc;
    }
  }
  return out + "\"";
}

// Shares needsQuotes() and textQuoted() with textLine(), so signal names and protocol names follow
// one quoting rule.
std::string textName(std::string_view name) {
  return needsQuotes(name) ? textQuoted(name) : std::string(name);
}

std::string limitLine(const CapturedSignal& signal, size_t decodings) {
  return "(decoding stopped after " + std::to_string(decodings) +
         " decodings, the limit for a signal of " +
         std::to_string(signal.onceBursts + signal.repeatBursts) + " bursts)";
}

// With an empty body the block is just the header line.
std::string textBlock(const std::string& header,
                      const std::vector<std::string>& body) {
  std::string out = header + "\n";
  for (const std::string& line : body) out += "  " + line + "\n";
  return out;
}

namespace {

// The members every object starts with.
std::string jsonStart(const std::string& file, int64_t line,
                      const std::string& name) {
  // The object is left open without a trailing comma; callers add their members with a leading
  // comma and close the brace.
  std::string out =
      "{\"file\":" + jsonString(file) + ",\"line\":" + std::to_string(line);
  if (!name.empty()) out += ",\"name\":" + jsonString(name);
  return out;
}

}  // namespace

std::string jsonUnreadable(const std::string& file, int64_t line,
                           const std::string& name,
                           const std::string& message) {
  return jsonStart(file, line, name) +
         ",\"unreadable\":" + jsonString(message) + "}";
}

std::string jsonObject(const std::string& file, const CapturedSignal& signal,
                       const std::vector<vespin::Decoding>& decodings,
                       bool limited) {
  std::string out = jsonStart(file, signal.line, signal.name) +
                    ",\"format\":" + jsonString(formatName(signal.format)) +
                    ",\"freq\":" + std::to_string(signal.freq) +
                    ",\"once\":" + std::to_string(signal.onceBursts) +
                    ",\"repeat\":" + std::to_string(signal.repeatBursts) +
                    ",\"decodings\":[";
  for (size_t i = 0; i < decodings.size(); ++i) {
    const vespin::Decoding& d = decodings[i];
    out += i == 0 ? "{" : ",{";
    out += "\"protocol\":" + jsonString(d.protocol);
    out += ",\"device\":" + jsonNumber(d.device);
    out += ",\"subdevice\":" + jsonNumber(d.subDevice);
    out += ",\"obc\":" + jsonNumber(d.obc);
    out += ",\"hex\":[";
    // Writes all four slots, null for an absent one, so a reader can tell which hex value is
    // which.
    for (size_t k = 0; k < kHexValues; ++k)
      out += (k == 0 ? "" : ",") + jsonNumber(d.hex[k]);
    out += "],\"misc\":" + jsonString(d.misc);
    out += ",\"error\":" + jsonString(d.error) + "}";
  }
  // Closes the array and the object. limit_reached is left out, not written as false, when nothing
  // was cut.
  return out + (limited ? "],\"limit_reached\":true}" : "]}");
}

}  // namespace vespin_cli
