/*
 * Makes names usable as file names and keeps names apart from one another. safe_file_name replaces
 * characters first, then trims and shortens, and deals with a leading dash, reserved names and an
 * empty result last, since the earlier steps can produce those. UniqueNames is separate: add()
 * compares names through key() and numbers the repeats.
 */
#include "file_names.h"

#include <cctype>
#include <cstring>

namespace tavrel {

namespace {

constexpr char kReplacement = '_';
constexpr char kUnsafe[] = "<>:\"/\\|?*";
constexpr char32_t kFirstAfterC1 = 0xA0;  // U+0080-U+009F are controls

// Length of the valid UTF-8 sequence of a non-ASCII character at text[i]
// with the character in *cp, or 0 when the bytes there are not one.
size_t utf8_length(std::string_view text, size_t i, char32_t* cp_out) {
  // The lead byte gives the length, its payload bits and the smallest code point that needs that
  // length. C3 A9 has length 2 and yields E9 hex.
  unsigned char b0 = static_cast<unsigned char>(text[i]);
  size_t len;
  char32_t cp, min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (text.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, such as C0 80 for zero, values beyond Unicode and surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *cp_out = cp;
  return len;
}

// Tells whether Windows reserves the name for a device. The part before the first dot decides,
// without its trailing spaces and in any letter case, so "con .txt" counts as well; COM and LPT
// need one digit from 1 to 9.
bool is_reserved(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(c));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
    return true;
  return stem.size() == 4 &&
         (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// Strips dots and spaces from both ends; a name made of nothing else becomes empty.
void trim(std::string& name) {
  size_t begin = name.find_first_not_of(". ");
  if (begin == std::string::npos) begin = name.size();
  name.erase(0, begin);
  while (!name.empty() && (name.back() == '.' || name.back() == ' '))
    name.pop_back();
}

}  // namespace

std::string safe_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    unsigned char b = static_cast<unsigned char>(name[i]);
    if (b >= 0x80) {
      char32_t cp = 0;
      size_t len = utf8_length(name, i, &cp);
      if (len == 0) {
        // Only one byte is skipped, so a valid character right after a broken one is still found.
        out += kReplacement;
        ++i;
      } else if (cp < kFirstAfterC1) {  // a C1 control character
        out += kReplacement;
        i += len;
      } else {
        out.append(name.substr(i, len));
        i += len;
      }
      continue;
    }
    bool bad = b < 0x20 || b == 0x7F || std::strchr(kUnsafe, b) != nullptr;
    out += bad ? kReplacement : static_cast<char>(b);
    ++i;
  }
  trim(out);
  if (out.size() > kMaxFileNameBytes) {
    size_t cut = kMaxFileNameBytes;
    // Back to the first byte of the character that crosses the limit.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
      --cut;
    out.resize(cut);
    // The cut can leave a space or dot at the end again.
    trim(out);
  }
  if (!out.empty() && out[0] == '-') out[0] = kReplacement;
  // The mark goes before the first dot, because an addition after it would leave the reserved part
  // unchanged: "con.txt" becomes "con_.txt".
  if (is_reserved(out))
    out.insert(out.find('.') == std::string::npos ? out.size() : out.find('.'),
               1, kReplacement);
  if (out.empty()) out = std::string(1, kReplacement);
  return out;
}

std::string UniqueNames::key(const std::string& name) const {
  if (!ignore_case_) return name;
  std::string k = name;
  for (size_t i = 0; i < k.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(k[i]);
    if (b >= 'A' && b <= 'Z') {
      k[i] = static_cast<char>(b + ('a' - 'A'));
    } else if (b == 0xC3 && i + 1 < k.size()) {
      // U+00C0-U+00DE (without U+00D7) are C3 80-9E; their small letters
      // are C3 A0-BE.
      unsigned char c = static_cast<unsigned char>(k[i + 1]);
      if (c >= 0x80 && c <= 0x9E && c != 0x97)
        k[i + 1] = static_cast<char>(c + 0x20);
      // Steps over the second byte of the pair, changed or not.
      ++i;
    }
  }
  return k;
}

// The value stored for a name is the next number to try, so "A" added three times gives "A", "A
// (2)" and "A (3)". Numbered names are stored too: if "A (2)" was added earlier by itself, the
// second "A" becomes "A (3)".
std::string UniqueNames::add(const std::string& name) {
  std::string k = key(name);
  auto [it, fresh] = taken_.emplace(k, 2);
  if (fresh) return name;
  for (int n = it->second;; ++n) {
    std::string numbered = name + " (" + std::to_string(n) + ")";
    if (taken_.emplace(key(numbered), 2).second) {
      // Looks the entry up again instead of using `it`, as an insertion may invalidate iterators
      // in some containers.
      taken_[k] = n + 1;
      return numbered;
    }
  }
}

}  // namespace tavrel
