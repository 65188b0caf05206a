// A small XML well-formedness check for the export document: one root
// element, properly nested and closed elements, quoted and unique
// attributes, only the five predefined entities and valid character
// references, valid UTF-8 holding only characters XML 1.0 allows. An
// optional XML declaration may come first; comments, processing
// instructions, CDATA sections and document types are not part of the
// document and are reported.
#ifndef TAVREL_FUZZ_XML_CHECK_H
#define TAVREL_FUZZ_XML_CHECK_H

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vfuzz {

// Checks a document in two passes over one shared byte offset: first the encoding and character
// range of every byte sequence, then, from the start again, the structure by recursive-descent
// methods. Each parsing method takes the text at that offset, moves it past what it accepts and
// returns false on a fault, which its callers pass straight up. The first fault's text is stored
// and becomes the result, so an empty string means success. The encoding pass must come first,
// because the later methods work on single bytes. An object serves one document, as the stored
// fault is not cleared.
class XmlCheck {
 public:
  explicit XmlCheck(std::string_view doc) : s_(doc) {}

  // Empty when the document is well-formed, else what is wrong and where.
  std::string run() {
    if (!validChars()) return error_;
    if (s_.substr(0, 5) == "<?xml") {
      size_t end = s_.find("?>");
      if (end == std::string_view::npos) {
        bad("unterminated declaration");
        return error_;
      }
      i_ = end + 2;
    }
    skipSpace();
    if (!element()) return error_;
    skipSpace();
    // A second root is caught here: "<a/><b/>" stops at byte 4 of 8.
    if (i_ != s_.size()) bad("content after the root element");
    return error_;
  }

 private:
  // Records the first fault and its position; returns false.
  bool bad(const std::string& what) {
    // Keeps an earlier fault. The fixed false result lets callers report and leave in one
    // statement.
    if (error_.empty()) error_ = what + " at byte " + std::to_string(i_);
    return false;
  }

  // Applied to raw characters and to decoded references alike, so "&#0;" is refused just as a zero
  // byte is.
  static bool xmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
  }

  bool validChars() {
    for (i_ = 0; i_ < s_.size();) {
      unsigned char b = static_cast<unsigned char>(s_[i_]);
      // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or a
      // lead of 0xF8 and above.
      size_t len = b < 0x80         ? 1
                   : (b >> 5) == 6  ? 2
                   : (b >> 4) == 14 ? 3
                   : (b >> 3) == 30 ? 4
                                    : 0;
      if (len == 0 || s_.size() - i_ < len) return bad("invalid UTF-8");
      // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two to four bytes. E2 82 AC
      // gives 2, then 0x82, then 0x20AC.
      char32_t c = len == 1 ? b : b & (0x7F >> len);
      for (size_t k = 1; k < len; ++k) {
        unsigned char t = static_cast<unsigned char>(s_[i_ + k]);
        if ((t & 0xC0) != 0x80) return bad("invalid UTF-8");
        c = (c << 6) | (t & 0x3F);
      }
      // Smallest code point per length. C0 80 decodes to 0, below 0x80, so it is refused as
      // overlong.
      static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (c < kMin[len] || (c >= 0xD800 && c <= 0xDFFF))
        return bad("overlong or surrogate UTF-8");
      if (!xmlChar(c)) return bad("character not allowed in XML");
      i_ += len;
    }
    i_ = 0;
    return true;
  }

  void skipSpace() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' ||
                              s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }

  // Every byte of a multi-byte character is 0x80 or above, so a name cannot end in the middle of
  // one.
  static bool nameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           c == ':' || (static_cast<unsigned char>(c) >= 0x80);
  }
  static bool nameChar(char c) {
    return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }

  bool name(std::string* out) {
    size_t start = i_;
    if (i_ >= s_.size() || !nameStart(s_[i_])) return bad("name expected");
    while (i_ < s_.size() && nameChar(s_[i_])) ++i_;
    *out = std::string(s_.substr(start, i_ - start));
    return true;
  }

  // A reference after '&': a predefined entity or a character reference.
  bool reference() {
    size_t semi = s_.find(';', i_);
    // The longest valid reference, "&#x10FFFF;", has its semicolon at offset 9. The limit also
    // leaves at most eight decimal or seven hex digits, so the value below cannot overflow 32
    // bits.
    if (semi == std::string_view::npos || semi - i_ > 10)
      return bad("bad reference");
    std::string_view ref = s_.substr(i_ + 1, semi - i_ - 1);
    bool ok = ref == "lt" || ref == "gt" || ref == "amp" || ref == "quot" ||
              ref == "apos";
    if (!ok && ref.size() > 1 && ref[0] == '#') {
      // Only a lowercase x selects hex; in "&#X41;" the X is taken as a decimal digit and refused.
      bool hex = ref[1] == 'x';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      char32_t c = 0;
      ok = !digits.empty();
      for (char d : digits) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        if (v < 0) ok = false;
        c = c * (hex ? 16 : 10) + (v < 0 ? 0 : v);
      }
      ok = ok && xmlChar(c);
    }
    if (!ok) return bad("bad reference");
    i_ = semi + 1;
    return true;
  }

  bool attributes(bool* empty) {
    std::set<std::string> seen;
    for (;;) {
      size_t before = i_;
      skipSpace();
      if (i_ >= s_.size()) return bad("unterminated tag");
      if (s_.substr(i_, 2) == "/>") {
        i_ += 2;
        *empty = true;
        return true;
      }
      if (s_[i_] == '>') {
        ++i_;
        *empty = false;
        return true;
      }
      // Tested after both tag ends, which need no space before them; `a="1"b="2"` fails here.
      if (i_ == before) return bad("space expected before attribute");
      std::string attr;
      if (!name(&attr)) return false;
      if (!seen.insert(attr).second) return bad("duplicate attribute " + attr);
      skipSpace();
      if (i_ >= s_.size() || s_[i_] != '=') return bad("= expected");
      ++i_;
      skipSpace();
      if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\''))
        return bad("quote expected");
      char q = s_[i_++];
      // Only the opening quote character ends the value, so the other kind may appear inside.
      while (i_ < s_.size() && s_[i_] != q) {
        if (s_[i_] == '<') return bad("< in attribute value");
        if (s_[i_] == '&') {
          if (!reference()) return false;
        } else {
          ++i_;
        }
      }
      if (i_ >= s_.size()) return bad("unterminated attribute value");
      ++i_;
    }
  }

  // One element and its content, iteratively so that deep nesting cannot
  // exhaust the stack.
  bool element() {
    // Names of the elements still open, innermost last.
    std::vector<std::string> open;
    do {
      if (i_ >= s_.size()) return bad("unexpected end");
      if (s_[i_] == '<') {
        if (s_.substr(i_, 2) == "</") {
          i_ += 2;
          std::string n;
          if (!name(&n)) return false;
          skipSpace();
          if (i_ >= s_.size() || s_[i_] != '>') return bad("> expected");
          ++i_;
          // The emptiness test guards back() when the document starts with an end tag.
          if (open.empty() || open.back() != n)
            return bad("mismatched end tag " + n);
          open.pop_back();
          continue;
        }
        ++i_;
        std::string n;
        // Comments, CDATA sections, document types and processing instructions are refused here,
        // since neither '!' nor '?' can start a name.
        if (!name(&n)) return false;
        bool empty = false;
        if (!attributes(&empty)) return false;
        if (!empty) open.push_back(n);
        // In a do-while loop this jumps to the condition, so an empty root such as "<a/>" ends the
        // loop at once.
        continue;
      }
      if (open.empty()) return bad("element expected");
      if (s_[i_] == '&') {
        if (!reference()) return false;
      } else if (s_[i_] == '>' && s_.substr(i_ >= 2 ? i_ - 2 : 0, 3) == "]]>") {
        // A lone '>' is legal in text; only one preceded by "]]" is refused.
        return bad("]]> in text");
      } else {
        ++i_;
      }
    } while (!open.empty());
    return true;
  }

  // Not owned: the document's bytes must outlive the checker.
  std::string_view s_;
  size_t i_ = 0;
  std::string error_;
};

// Empty when doc is a well-formed document, else the first fault found.
inline std::string xmlWellFormedError(std::string_view doc) {
  return XmlCheck(doc).run();
}

}  // namespace vfuzz

#endif  // TAVREL_FUZZ_XML_CHECK_H
