/*
 * Gives a text the same content in JSON and CSV as a reader of the XML would get. xml_text applies
 * xml_escape and then resolves the references again, so whatever else xml_escape changes is kept;
 * json_string and csv_field add their own quoting to that result. Plain texts skip all of this.
 */
#include "text_forms.h"

#include <charconv>

#include "xml_writer.h"

namespace tavrel {

namespace {

// The references xml_escape writes, and the characters they stand for.
struct Reference {
  std::string_view text;
  char character;
};
constexpr Reference kReferences[] = {
    {"&amp;", '&'}, {"&lt;", '<'},   {"&gt;", '>'},  {"&quot;", '"'},
    {"&#9;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'}};

// Printable ASCII without characters that any of the notations escapes:
// most names are, and they are taken as they are.
bool plain(std::string_view text) {
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    // Must cover every character that one of the three notations treats specially; one missing
    // here would go out unescaped.
    if (b < 0x20 || b >= 0x7F || c == '&' || c == '<' || c == '>' || c == '"' ||
        c == '\\' || c == ',')
      return false;
  }
  return true;
}

}  // namespace

std::string xml_text(std::string_view text) {
  if (plain(text)) return std::string(text);
  std::string escaped = xml_escape(text);
  std::string out;
  out.reserve(escaped.size());
  std::string_view rest = escaped;
  while (!rest.empty()) {
    bool replaced = false;
    if (rest.front() == '&') {
      for (const Reference& r : kReferences) {
        if (rest.substr(0, r.text.size()) == r.text) {
          // The character goes to out and is not looked at again, so "&amp;lt;" becomes "&lt;" and
          // not "<".
          out += r.character;
          rest.remove_prefix(r.text.size());
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      out += rest.front();
      rest.remove_prefix(1);
    }
  }
  return out;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  if (plain(text)) {
    out.append(text);
  } else {
    for (char c : xml_text(text)) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        default:
          out += c;
      }
    }
  }
  out += '"';
  return out;
}

std::string csv_field(std::string_view text) {
  if (plain(text)) return std::string(text);
  std::string field = xml_text(text);
  // Not plain doesn't mean quoted: "A&B" has no comma, quote or line break and goes out bare.
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (char c : field) {
    // A quote within the field is doubled: 5" TV becomes "5"" TV".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void append_decimal(std::string& text, long long value) {
  // A 64-bit value takes at most 20 characters with its sign. to_chars writes no terminator, hence
  // the length from end.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace tavrel
