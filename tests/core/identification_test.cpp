// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include "vespin.h"

// Checks the calls that describe the library instead of decoding a signal, each at its edges.
TEST(Identification, VersionWritesFiveBytes) {
  char out[8];
  std::memset(out, 'x', sizeof out);
  Version(out);
  EXPECT_STREQ(out, "2.43");
  // Four characters and the terminator fill bytes 0 to 4, so byte 5 must keep its fill.
  EXPECT_EQ(out[5], 'x');
}

TEST(Identification, EnumerateProtocolsBounds) {
  char out[32];
  EnumerateProtocols(0, out);
  EXPECT_STREQ(out, "Acer");
  EnumerateProtocols(50, out);
  EXPECT_STREQ(out, "Zenith7");
  EnumerateProtocols(35, out);
  EXPECT_STREQ(out, "Russsound");
  EnumerateProtocols(44, out);
  EXPECT_STREQ(out, "SONY");
  for (int bad : {51, -1, 1 << 30}) {
    // Old text shows that a bad index empties the buffer, not just leaves it alone.
    std::strcpy(out, "junk");
    EnumerateProtocols(bad, out);
    EXPECT_STREQ(out, "") << bad;
  }
}

// Case is ignored and a tail allowed: "zenith7x" matches Zenith7, but the shorter "Zenith" does
// not.
TEST(Identification, ProtocolSupportLevel) {
  struct {
    const char* name;
    int level;
  } cases[] = {{"nec1", 1},          {"NEC2-f16", 1},         {"sony12", 1},
               {"G.I. Cable{1}", 1}, {"Gap-560-1685-19?", 0}, {"", 0},
               {"Acer", 1},          {"Zenith", 0},           {"zenith7x", 1}};
  for (const auto& c : cases)
    EXPECT_EQ(ProtocolSupportLevel(c.name), c.level) << c.name;
}
