// SPDX-License-Identifier: GPL-2.0-or-later
// Bounded writes into the caller's texts.
#include "core/report.h"

#include <cstdio>
#include <cstring>

namespace vespin {

size_t Text::size() const { return std::strlen(p_); }

char Text::back() const {
  const size_t n = size();
  return n == 0 ? 0 : p_[n - 1];
}

void Text::set(const char* text) {
  clear();
  append(text);
}

void Text::append(const char* text) {
  size_t n = size();
  while (n + 1 < static_cast<size_t>(kTextSize) && *text != 0)
    p_[n++] = *text++;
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
  if (n + 1 < static_cast<size_t>(kTextSize))
    std::vsnprintf(p_ + n, kTextSize - n, fmt, ap);
}

void Text::cut(size_t n) {
  if (n < static_cast<size_t>(kTextSize) && n < size()) p_[n] = 0;
}

}  // namespace vespin
