// SPDX-License-Identifier: GPL-2.0-or-later
#include "xml_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings.h"

namespace tavrel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;  // U+FFFD REPLACEMENT CHARACTER

void append_utf8(std::string& out, char32_t cp) {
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

// Decodes the UTF-8 sequence at text[i]. Returns its length in bytes and
// the code point, or 0 when the bytes there are not a valid, shortest-form
// sequence of a scalar value.
size_t decode_utf8(std::string_view text, size_t i, char32_t* cp) {
  unsigned char b0 = static_cast<unsigned char>(text[i]);
  size_t len;
  char32_t min;
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, *cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, *cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, *cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (text.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    *cp = (*cp << 6) | (b & 0x3F);
  }
  bool surrogate = *cp >= 0xD800 && *cp <= 0xDFFF;
  if (*cp < min || *cp > 0x10FFFF || surrogate) return 0;
  return len;
}

bool xml_forbidden(char32_t cp) {
  if (cp < 0x20) return cp != '\t' && cp != '\n' && cp != '\r';
  return cp == 0xFFFE || cp == 0xFFFF;
}

}  // namespace

std::string xml_escape(std::string_view text) {
  // Most names are printable ASCII without XML specials: kept as they are.
  if (xml_plain(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    size_t len = decode_utf8(text, i, &cp);
    if (len == 0) {
      // Not UTF-8 here: the byte is a Latin-1 character.
      append_utf8(out, static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        if (xml_forbidden(cp))
          append_utf8(out, kReplacement);
        else
          out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

XmlOutput::~XmlOutput() {
  if (file_ != nullptr && file_ != stdout) std::fclose(file_);
}

bool XmlOutput::open(const std::string& path) {
  path_ = path;
  if (path == "-") {
    file_ = stdout;
    return true;
  }
  int fd = output_.open(path);
  if (fd < 0) return false;
  file_ = fdopen(fd, "w");
  if (file_ == nullptr) {
    ::close(fd);
    output_.discard();
    return false;
  }
  // Not zero-filled: only the bytes written are touched.
  if (!buffer_) buffer_.reset(new char[kOutputBuffer]);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kOutputBuffer);
  return true;
}

void XmlOutput::write(std::string_view text) {
  if (text.size() >= kOutputBuffer) return write_direct(text);
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::ferror(file_))
    fail(errno);
}

void XmlOutput::write_direct(std::string_view text) {
  errno = 0;
  if (std::fflush(file_) != 0) fail(errno);
  const int fd = fileno(file_);
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : 0);
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void XmlOutput::close() {
  std::FILE* f = file_;
  file_ = nullptr;
  bool had_error = std::ferror(f) != 0;
  errno = 0;
  if (std::fflush(f) != 0) fail(errno);
  if (had_error) fail(0);
  // A file without a name is linked in place while its descriptor is
  // open; one under a temporary name is renamed once closed.
  bool unnamed = output_.unnamed();
  if (unnamed && !output_.commit()) {
    int err = errno;
    std::fclose(f);
    fail(err);
  }
  if (std::fclose(f) != 0) fail(errno);
  if (!unnamed && !output_.commit()) fail(errno);
}

void XmlOutput::fail(int err) {
  output_.discard();
  fatal("Cannot write %s: %s, exiting.\n", path_.c_str(),
        err ? std::strerror(err) : "write error");
}

}  // namespace tavrel
