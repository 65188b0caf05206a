/*
 * Builds JSON string literals from bytes of unknown encoding. json_string() walks the text and
 * asks utf8_length() at each position whether a valid sequence starts there. Valid multi-byte
 * sequences are copied whole, ASCII is escaped where needed, and any other byte is re-encoded by
 * itself.
 */
#include "batch/json_text.h"

#include <cstdio>

namespace tavrel {

namespace {

// Length of the valid, shortest-form UTF-8 sequence of a scalar value at
// text[i], or 0.
size_t utf8_length(std::string_view text, size_t i) {
  unsigned char b0 = static_cast<unsigned char>(text[i]);
  size_t len;
  char32_t cp, min;
  if (b0 < 0x80) return 1;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected before its missing bytes are read.
  if (text.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values above U+10FFFF are refused: C0 80 decodes to 0, below
  // the minimum 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    size_t len = utf8_length(text, i);
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (len == 0) {  // a Latin-1 byte, written in UTF-8
      // The byte's top two bits go into the lead byte and its low six into the second: E9 becomes
      // C3 A9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
      ++i;
      continue;
    }
    if (len > 1) {
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    switch (b) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04X", b);
          out += esc;
        } else {
          out += static_cast<char>(b);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

}  // namespace tavrel
