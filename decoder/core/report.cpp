// SPDX-License-Identifier: GPL-2.0-or-later
// Bounded writes into the caller's texts.
//
// The formatted writes take the decoder's own conversions (%d, %u, %x, %X
// with a zero-padded width, %s, %.0f and %%) without the C library: its
// formatter costs more than most protocol tests. Their output is the C
// library's, byte for byte (integers are exact either way, and %.0f is the
// value rounded to an integer in the current rounding mode, as the C
// library rounds it); any other conversion sends the whole format to
// vsnprintf.
#include "core/report.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vespin {

namespace {

constexpr size_t kRoom = static_cast<size_t>(kTextSize);

// True when the text at p may overlap the room at buffer: the plain copy
// below then takes the byte-by-byte path that reads the source as it goes.
bool mayOverlap(const char* buffer, const char* p) {
  const auto a = reinterpret_cast<std::uintptr_t>(buffer);
  const auto b = reinterpret_cast<std::uintptr_t>(p);
  return b + kRoom > a && b < a + kRoom;
}

// Largest magnitude %.0f writes here as an integer; beyond it (and for
// infinities and NaN) the C library writes the conversion.
constexpr double kMaxWholeValue = 1e18;

// One conversion of a format.
struct Conversion {
  char type = 0;      // d u x X s f %
  bool zero = false;  // the 0 flag
  int width = 0;      // the minimum width
};

// Reads the conversion after a '%' at *fmt and advances past it. False for
// a conversion the own formatter does not write.
bool parseConversion(const char*& fmt, Conversion& c) {
  if (*fmt == '%') {
    c.type = '%';
    ++fmt;
    return true;
  }
  if (*fmt == '0') {
    c.zero = true;
    ++fmt;
  }
  while (*fmt >= '0' && *fmt <= '9') {
    if (c.width > 99) return false;
    c.width = c.width * 10 + (*fmt++ - '0');
  }
  if (*fmt == '.') {  // only %.0f, without flags or width
    if (fmt[1] != '0' || fmt[2] != 'f' || c.zero || c.width != 0) return false;
    fmt += 3;
    c.type = 'f';
    return true;
  }
  switch (*fmt) {
    case 'd':
    case 'u':
    case 'x':
    case 'X':
      c.type = *fmt++;
      return true;
    case 's':
      c.type = *fmt++;
      return !c.zero && c.width == 0;
    default:
      return false;
  }
}

// Whether the own formatter writes every conversion of fmt.
bool ownFormat(const char* fmt) {
  for (; *fmt != 0; ++fmt) {
    if (*fmt != '%') continue;
    ++fmt;
    Conversion c;
    if (!parseConversion(fmt, c)) return false;
    --fmt;
  }
  return true;
}

// Writes characters into the room behind a text, keeping the terminator's
// place: what does not fit is dropped, as vsnprintf drops it.
class Writer {
 public:
  Writer(char* at, size_t room) : at_(at), left_(room - 1) {}
  ~Writer() { *at_ = 0; }
  void put(char c) {
    if (left_ == 0) return;
    *at_++ = c;
    --left_;
  }
  void put(const char* s) {
    while (*s != 0 && left_ != 0) put(*s++);
  }
  void repeat(char c, int n) {
    for (; n > 0; --n) put(c);
  }

 private:
  char* at_;
  size_t left_;
};

// The digits of v in the base, most significant first, into the end of buf;
// returns the first digit.
char* digits(unsigned long long v, unsigned base, bool upper, char* end) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char* p = end;
  do {
    *--p = set[v % base];
    v /= base;
  } while (v != 0);
  return p;
}

// An integer conversion: sign, zero padding (or spaces) to the width, digits.
void putInteger(Writer& w, const Conversion& c, bool negative,
                unsigned long long magnitude) {
  char buf[24];
  char* const end = buf + sizeof buf;
  const bool hex = c.type == 'x' || c.type == 'X';
  const char* first = digits(magnitude, hex ? 16 : 10, c.type == 'X', end);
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
  const double r = std::nearbyint(v);
  const long long whole = static_cast<long long>(r);
  Conversion c;
  c.type = 'd';
  putInteger(w, c, std::signbit(v),
             static_cast<unsigned long long>(whole < 0 ? -whole : whole));
}

void format(Writer& w, const char* fmt, va_list ap) {
  for (; *fmt != 0; ++fmt) {
    if (*fmt != '%') {
      w.put(*fmt);
      continue;
    }
    ++fmt;
    Conversion c;
    parseConversion(fmt, c);
    --fmt;
    switch (c.type) {
      case '%':
        w.put('%');
        break;
      case 'd': {
        const long long v = va_arg(ap, int);
        putInteger(w, c, v < 0,
                   static_cast<unsigned long long>(v < 0 ? -v : v));
        break;
      }
      case 'u':
      case 'x':
      case 'X':
        putInteger(w, c, false, va_arg(ap, unsigned));
        break;
      case 's': {
        const char* s = va_arg(ap, const char*);
        w.put(s != nullptr ? s : "(null)");
        break;
      }
      case 'f':
        putWhole(w, va_arg(ap, double));
        break;
    }
  }
}

}  // namespace

size_t Text::size() const { return std::strlen(p_); }

char Text::back() const {
  const size_t n = size();
  return n == 0 ? 0 : p_[n - 1];
}

void Text::set(const char* text) {
  if (mayOverlap(p_, text)) {
    clear();
    append(text);
    return;
  }
  const size_t n = strnlen(text, kRoom - 1);
  std::memcpy(p_, text, n);
  p_[n] = 0;
}

void Text::append(const char* text) {
  size_t n = size();
  if (!mayOverlap(p_, text)) {
    const size_t added = n + 1 < kRoom ? strnlen(text, kRoom - 1 - n) : 0;
    std::memcpy(p_ + n, text, added);
    p_[n + added] = 0;
    return;
  }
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
  if (!ownFormat(fmt)) {
    std::vsnprintf(p_ + n, kRoom - n, fmt, ap);
    return;
  }
  Writer w(p_ + n, kRoom - n);
  format(w, fmt, ap);
}

void Text::cut(size_t n) {
  if (n < kRoom && n < size()) p_[n] = 0;
}

}  // namespace vespin
