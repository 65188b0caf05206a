#include "batch/case_fold.h"

namespace tavrel {

namespace {

// The lower-case form of one code point (itself when it has none here).
char32_t lower(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
  if (cp < 0x80) return cp;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;  // Latin-1
  if (cp == 0x178) return 0xFF;
  bool even_upper =
      (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
  if (even_upper) return cp | 1;
  bool odd_upper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  if (odd_upper && (cp & 1)) return cp + 1;
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 0x20;  // Greek
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;                 // Cyrillic
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  return cp;
}

// Length of the valid two-byte UTF-8 sequence at s[i] (the letters above
// all have one), or 0.
size_t two_byte_at(std::string_view s, size_t i, char32_t* cp) {
  unsigned char b0 = static_cast<unsigned char>(s[i]);
  if ((b0 & 0xE0) != 0xC0 || b0 < 0xC2 || i + 1 >= s.size()) return 0;
  unsigned char b1 = static_cast<unsigned char>(s[i + 1]);
  if ((b1 & 0xC0) != 0x80) return 0;
  *cp = static_cast<char32_t>((b0 & 0x1F) << 6 | (b1 & 0x3F));
  return 2;
}

}  // namespace

std::string fold_case(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    char32_t cp;
    if (two_byte_at(name, i, &cp) == 2) {
      char32_t low = lower(cp);
      out += static_cast<char>(0xC0 | (low >> 6));
      out += static_cast<char>(0x80 | (low & 0x3F));
      i += 2;
      continue;
    }
    char c = name[i];
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    ++i;
  }
  return out;
}

}  // namespace tavrel
