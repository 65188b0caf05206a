// SPDX-License-Identifier: GPL-2.0-or-later
// Bounded writes into the caller's texts.
//
// The formatted writes take the decoder's own conversions (%d, %u, %x, %X,
// with a width and the 0 flag, %s, %.0f and %%) without the C library: its
// formatter costs more than most protocol tests. Their output is the C
// library's, byte for byte (integers are exact either way, and %.0f is the
// value rounded to an integer in the current rounding mode, as the C
// library rounds it); any other conversion sends the whole format to
// vsnprintf.
#include "core/report.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vespin {

namespace {

constexpr size_t kRoom = static_cast<size_t>(kTextSize);

// Largest magnitude %.0f writes here as an integer; beyond it (and for
// infinities and NaN) the C library writes the conversion.
constexpr double kMaxWholeValue = 1e18;
constexpr int kMaxWidth = 99;  // wider fields go to the C library

// Writes characters into the room behind a text, keeping the terminator's
// place: what does not fit is dropped, as vsnprintf drops it.
class Writer {
 public:
  Writer(char* at, size_t room) : at_(at), last_(at + room - 1) {}
  void put(char c) {
    if (at_ != last_) *at_++ = c;
  }
  void put(const char* s) {
    while (*s != 0 && at_ != last_) *at_++ = *s++;
  }
  void repeat(char c, int n) {
    for (; n > 0; --n) put(c);
  }
  void terminate() { *at_ = 0; }

 private:
  char* at_;
  char* const last_;
};

// One integer conversion: the type (d u x X), the 0 flag and the width.
struct IntegerSpec {
  char type = 'd';
  bool zero = false;
  int width = 0;
};

// Sign, zero padding (or spaces) to the width, then the digits.
void putInteger(Writer& w, const IntegerSpec& c, bool negative,
                unsigned long long magnitude) {
  const bool hex = c.type == 'x' || c.type == 'X';
  const unsigned base = hex ? 16 : 10;
  const char* set = c.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char buf[24];
  char* const end = buf + sizeof buf;
  char* first = end;
  do {
    *--first = set[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  const int length = static_cast<int>(end - first) + (negative ? 1 : 0);
  const int pad = c.width > length ? c.width - length : 0;
  if (!c.zero) w.repeat(' ', pad);
  if (negative) w.put('-');
  if (c.zero) w.repeat('0', pad);
  for (const char* p = first; p != end; ++p) w.put(*p);
}

// %.0f: the value rounded to an integer as the current rounding mode
// rounds (ties to even by default), the sign of the value kept (-0.4
// gives "-0").
void putWhole(Writer& w, double v) {
  if (!(std::fabs(v) < kMaxWholeValue)) {
    char buf[400];  // the longest double written in full
    std::snprintf(buf, sizeof buf, "%.0f", v);
    w.put(buf);
    return;
  }
  const long long whole = static_cast<long long>(std::nearbyint(v));
  putInteger(w, IntegerSpec{}, std::signbit(v),
             static_cast<unsigned long long>(whole < 0 ? -whole : whole));
}

// Writes fmt with its arguments; false, at the first conversion it does not
// write, when the C library must write the whole format instead.
bool format(Writer& w, const char* fmt, va_list ap) {
  for (; *fmt != 0; ++fmt) {
    if (*fmt != '%') {
      w.put(*fmt);
      continue;
    }
    ++fmt;
    if (*fmt == '%') {
      w.put('%');
      continue;
    }
    if (fmt[0] == '.' && fmt[1] == '0' && fmt[2] == 'f') {
      putWhole(w, va_arg(ap, double));
      fmt += 2;
      continue;
    }
    if (*fmt == 's') {
      const char* s = va_arg(ap, const char*);
      w.put(s != nullptr ? s : "(null)");
      continue;
    }
    IntegerSpec c;
    if (*fmt == '0') {
      c.zero = true;
      ++fmt;
    }
    for (; *fmt >= '0' && *fmt <= '9'; ++fmt) {
      c.width = c.width * 10 + (*fmt - '0');
      if (c.width > kMaxWidth) return false;
    }
    c.type = *fmt;
    if (c.type == 'd') {
      const long long v = va_arg(ap, int);
      putInteger(w, c, v < 0, static_cast<unsigned long long>(v < 0 ? -v : v));
    } else if (c.type == 'u' || c.type == 'x' || c.type == 'X') {
      putInteger(w, c, false, va_arg(ap, unsigned));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

size_t Text::size() const { return std::strlen(p_); }

char Text::back() const {
  const size_t n = size();
  return n == 0 ? 0 : p_[n - 1];
}

// As clear() and append(text), without measuring the cleared text.
void Text::set(const char* text) {
  clear();
  size_t n = 0;
  while (n + 1 < kRoom && *text != 0) p_[n++] = *text++;
  p_[n] = 0;
}

void Text::append(const char* text) {
  size_t n = size();
  while (n + 1 < kRoom && *text != 0) p_[n++] = *text++;
  p_[n] = 0;
}

void Text::setF(const char* fmt, ...) {
  clear();
  va_list ap;
  va_start(ap, fmt);
  appendV(fmt, ap);
  va_end(ap);
}

void Text::appendF(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  appendV(fmt, ap);
  va_end(ap);
}

void Text::appendV(const char* fmt, va_list ap) {
  const size_t n = size();
  if (n + 1 >= kRoom) return;
  va_list again;
  va_copy(again, ap);
  Writer w(p_ + n, kRoom - n);
  if (format(w, fmt, ap))
    w.terminate();
  else  // rewrites what format wrote, which is the start of its output
    std::vsnprintf(p_ + n, kRoom - n, fmt, again);
  va_end(again);
}

void Text::cut(size_t n) {
  if (n < kRoom && n < size()) p_[n] = 0;
}

}  // namespace vespin
