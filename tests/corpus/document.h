// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the code lists back from a document tavrel wrote. The document
// holds one element per line, so it is read line by line; a line of any
// other shape is reported as a problem.
#ifndef TAVREL_TESTS_CORPUS_DOCUMENT_H
#define TAVREL_TESTS_CORPUS_DOCUMENT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corpus {

// Appends code point cp to out in UTF-8.
void put_utf8(std::string& out, uint32_t cp);

struct DocCode {
  int line = 0;
  bool rendered = false;  // a code element, not a failedcode element
  std::string name;       // attribute values with references resolved
  std::string codeno;
  std::string length;            // failedcode only
  std::vector<std::string> ccf;  // texts of the ccf elements of a code
};

struct DocRemote {
  int line = 0;
  std::string name;
  std::vector<DocCode> codes;
};

struct Document {
  std::vector<DocRemote> remotes;
  std::vector<std::string> problems;  // lines that do not fit the layout
};

Document read_document(const std::string& text);

// Resolves the predefined entities and character references of an
// attribute value; returns false for a reference it cannot resolve.
bool xml_unescape(std::string_view value, std::string* out);

}  // namespace corpus

#endif  // TAVREL_TESTS_CORPUS_DOCUMENT_H
