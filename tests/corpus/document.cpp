// SPDX-License-Identifier: GPL-2.0-or-later
#include "document.h"

#include <cstdlib>
#include <sstream>

namespace corpus {

namespace {

// read_document walks the text with two pieces of state, whether a remote is open and which code
// element is open, and they decide which lines may come next. A line that does not fit is recorded
// as a problem and reading goes on. The helpers cut attribute values out of a line, and
// xml_unescape and put_utf8 turn their references into UTF-8 bytes.
bool starts(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The size test comes first because the unsigned subtraction would wrap for a shorter s and make
// substr throw.
bool ends(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.substr(s.size() - suffix.size()) == suffix;
}

// The resolved value of attribute `name` in an element line; false when
// the attribute is missing or holds a bad reference.
bool attribute(std::string_view line, std::string_view name, std::string* out) {
  // The leading space keeps the key from matching the tail of a longer attribute name.
  std::string key = " " + std::string(name) + "=\"";
  size_t start = line.find(key);
  if (start == std::string_view::npos) return false;
  start += key.size();
  size_t end = line.find('"', start);
  if (end == std::string_view::npos) return false;
  return xml_unescape(line.substr(start, end - start), out);
}

}  // namespace

// The size of cp picks one to four bytes. U+00E9 takes two: 0xC0 | 3 gives C3 and 0x80 | 0x29
// gives A9.
void put_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool xml_unescape(std::string_view value, std::string* out) {
  out->clear();
  for (size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      *out += value[i++];
      continue;
    }
    size_t semi = value.find(';', i);
    if (semi == std::string_view::npos) return false;
    std::string ref(value.substr(i + 1, semi - i - 1));
    static const struct {
      const char* name;
      char c;
    } kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    bool known = false;
    for (const auto& e : kEntities) {
      if (ref == e.name) {
        *out += e.c;
        known = true;
      }
    }
    if (!known) {
      if (ref.size() < 2 || ref[0] != '#') return false;
      bool hex = ref[1] == 'x';
      const char* digits = ref.c_str() + (hex ? 2 : 1);
      char* stop = nullptr;
      unsigned long cp = std::strtoul(digits, &stop, hex ? 16 : 10);
      // Refuses a reference without digits such as &#x;, one with trailing characters, and one
      // above the last Unicode code point.
      if (*digits == '\0' || *stop != '\0' || cp > 0x10FFFF) return false;
      put_utf8(*out, cp);
    }
    // Reading resumes after the semicolon, so resolved text is not resolved again: &amp;lt;
    // becomes &lt; and stays so.
    i = semi + 1;
  }
  return true;
}

Document read_document(const std::string& text) {
  Document doc;
  std::istringstream in(text);
  // Points into the codes vector of the last remote. It stays valid because no code or remote is
  // added while one is open.
  DocCode* code = nullptr;  // the open code element
  bool in_remote = false;
  int n = 0;
  auto problem = [&](const std::string& what) {
    doc.problems.push_back("line " + std::to_string(n) + ": " + what);
  };
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::string_view s = line;
    if (starts(s, "<lircremotes ") || s == "</lircremotes>" ||
        (in_remote && !code && starts(s, "    <lircdata ")) ||
        (code && starts(s, "      <decoding "))) {
      continue;
    }
    if (!in_remote && starts(s, "  <remote ") && ends(s, "\">")) {
      in_remote = true;
      doc.remotes.push_back(DocRemote());
      doc.remotes.back().line = n;
      if (!attribute(s, "name", &doc.remotes.back().name))
        problem("remote without a readable name");
    } else if (in_remote && !code && s == "  </remote>") {
      in_remote = false;
    } else if (in_remote && !code &&
               (starts(s, "    <code ") || starts(s, "    <failedcode "))) {
      DocCode c;
      c.line = n;
      c.rendered = starts(s, "    <code ");
      bool ok =
          attribute(s, "name", &c.name) && attribute(s, "codeno", &c.codeno) &&
          (c.rendered ? ends(s, "\">")
                      : attribute(s, "length", &c.length) && ends(s, "\"/>"));
      if (!ok) problem("code element not as expected: " + line);
      // The code is added even after a problem, so that later codes keep their positions for the
      // comparison.
      doc.remotes.back().codes.push_back(c);
      if (c.rendered) code = &doc.remotes.back().codes.back();
    } else if (code && starts(s, "      <ccf>") && ends(s, "</ccf>")) {
      // 11 is six spaces plus the opening tag and 6 is the closing tag; the text between them is
      // kept as written.
      code->ccf.emplace_back(s.substr(11, s.size() - 11 - 6));
    } else if (code && s == "    </code>") {
      code = nullptr;
    } else {
      problem("unexpected line: " + line.substr(0, 200));
    }
  }
  if (code || in_remote) problem("document ends inside an element");
  return doc;
}

}  // namespace corpus
