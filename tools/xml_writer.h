// SPDX-License-Identifier: GPL-2.0-or-later
// XML text escaping and the checked output stream of the export document.
#ifndef TAVREL_TOOLS_XML_WRITER_H
#define TAVREL_TOOLS_XML_WRITER_H

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "output_file.h"

namespace tavrel {

// Makes a text from the configuration (or the system) safe inside a
// double-quoted XML attribute, so the document stays well-formed whatever
// bytes a name holds:
//  - & < > " become entity references (an apostrophe needs none inside double
//    quotes and stays as it is); tab, newline and carriage return
//    become character references so an XML reader keeps them as they are;
//  - a byte that does not start a valid UTF-8 sequence is taken as the
//    Latin-1 character it is and written in UTF-8;
//  - a character that XML 1.0 forbids (controls below U+0020 other than
//    tab, newline and carriage return, U+FFFE, U+FFFF) becomes U+FFFD.
// Any other text comes back unchanged.
std::string xml_escape(std::string_view text);

// xml_escape's text is at most this many times as long as what it escapes
// (a '"' becomes "&quot;").
constexpr size_t kXmlEscapeGrowth = 6;

// The bytes xml_plain lets through: printable ASCII but & < > ".
struct XmlPlainBytes {
  bool plain[256];
  constexpr XmlPlainBytes() : plain() {
    for (int b = 0x20; b < 0x7F; ++b)
      plain[b] = b != '&' && b != '<' && b != '>' && b != '"';
  }
};
inline constexpr XmlPlainBytes kXmlPlainBytes;

// Whether text is printable ASCII without & < > ", which xml_escape
// returns unchanged: a quick test before escaping.
inline bool xml_plain(std::string_view text) {
  for (char c : text)
    if (!kXmlPlainBytes.plain[static_cast<unsigned char>(c)]) return false;
  return true;
}

// The open output document. Every write and the close are checked: on an
// error the run ends with a message on standard error and status 1, never
// with the success message. A regular file is written as an OutputFile:
// the target gets the document at close, complete, or keeps what it held.
// A file is written through a buffer of kOutputBuffer bytes, so that most
// documents take one write.
constexpr size_t kOutputBuffer = 64 * 1024;

class XmlOutput {
 public:
  XmlOutput() = default;
  // A document not closed is flushed into its file now, while its buffer
  // lives; a temporary file is then removed.
  ~XmlOutput();
  XmlOutput(const XmlOutput&) = delete;
  XmlOutput& operator=(const XmlOutput&) = delete;

  // Opens path for writing ("-": standard output). Returns false when the
  // file cannot be opened.
  bool open(const std::string& path);
  // A text of kOutputBuffer bytes or more is written past the buffer
  // (after what it holds), so that it is not copied on the way.
  void write(std::string_view text);
  // Flushes and closes the document and puts it in place.
  void close();
  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail(int err);
  void write_direct(std::string_view text);

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // the file's stream buffer
  std::string path_;
  OutputFile output_;
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_XML_WRITER_H
