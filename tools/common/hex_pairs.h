// SPDX-License-Identifier: GPL-2.0-or-later
// The two hexadecimal digits of every byte value, so that numbers are
// written two digits at a time without a format call.
#ifndef TAVREL_TOOLS_COMMON_HEX_PAIRS_H
#define TAVREL_TOOLS_COMMON_HEX_PAIRS_H

#include <cstring>

namespace hex_pairs {

struct Table {
  char pair[256][2];
  constexpr explicit Table(const char (&digits)[17]) : pair() {
    for (int b = 0; b < 256; ++b) {
      pair[b][0] = digits[b >> 4];
      pair[b][1] = digits[b & 0xF];
    }
  }
};

inline constexpr Table kLower("0123456789abcdef");
inline constexpr Table kUpper("0123456789ABCDEF");

// Writes the two digits of byte at p.
inline void put(char* p, const Table& table, unsigned byte) {
  std::memcpy(p, table.pair[byte & 0xFF], 2);
}

}  // namespace hex_pairs

#endif  // TAVREL_TOOLS_COMMON_HEX_PAIRS_H
