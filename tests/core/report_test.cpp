// SPDX-License-Identifier: GPL-2.0-or-later
// The caller's texts: every write keeps at most 255 characters and the
// terminator, and never touches a byte past the room.
#include "core/report.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

using vespin::kTextSize;
using vespin::Text;

constexpr char kGuard = '#';  // fills the bytes behind the room

// A caller buffer with guard bytes behind its kTextSize bytes.
struct Buffer {
  char bytes[kTextSize + 16];
  Buffer() {
    std::memset(bytes, kGuard, sizeof bytes);
    bytes[0] = 0;
  }
  bool guardIntact() const {
    for (size_t i = kTextSize; i < sizeof bytes; ++i)
      if (bytes[i] != kGuard) return false;
    return true;
  }
};

std::string chars(size_t n) { return std::string(n, 'x'); }

TEST(Text, SetKeepsWhatFitsAndCutsTheRest) {
  struct Case {
    size_t length, kept;
  } cases[] = {{0, 0}, {1, 1}, {254, 254}, {255, 255}, {256, 255}, {400, 255}};
  for (const Case& c : cases) {
    Buffer b;
    Text t(b.bytes);
    t.set(chars(c.length).c_str());
    EXPECT_EQ(t.size(), c.kept) << c.length;
    EXPECT_TRUE(b.guardIntact()) << c.length;

    Buffer f;
    Text tf(f.bytes);
    tf.setF("%s", chars(c.length).c_str());
    EXPECT_EQ(tf.size(), c.kept) << c.length;
    EXPECT_TRUE(f.guardIntact()) << c.length;
  }
}

TEST(Text, AppendFillsTheRoomAndNoMore) {
  struct Case {
    size_t before, added, after;
  } cases[] = {{250, 4, 254}, {250, 5, 255}, {250, 6, 255},
               {255, 1, 255}, {0, 256, 255}, {10, 0, 10}};
  for (const Case& c : cases) {
    Buffer b;
    Text t(b.bytes);
    t.set(chars(c.before).c_str());
    t.append(std::string(c.added, 'y').c_str());
    EXPECT_EQ(t.size(), c.after) << c.before << "+" << c.added;
    EXPECT_TRUE(b.guardIntact());

    Buffer f;
    Text tf(f.bytes);
    tf.set(chars(c.before).c_str());
    tf.appendF("%s", std::string(c.added, 'y').c_str());
    EXPECT_EQ(tf.size(), c.after) << c.before << "+" << c.added;
    EXPECT_TRUE(f.guardIntact());
  }
}

TEST(Text, FormattedWritesBuildTheText) {
  Buffer b;
  Text t(b.bytes);
  t.setF("AirB%d-", 3);
  for (int v : {0x0A, 0xFF, 0x10})
    t.appendF(t.back() == '-' ? "%02X" : ".%02X", v);
  EXPECT_STREQ(t.str(), "AirB3-0A.FF.10");
  t.setF("E=%d", 5);  // a set replaces the whole text
  EXPECT_STREQ(t.str(), "E=5");
}

// The formatted writes give the C library's bytes, whether the text's own
// formatter writes the conversions or hands them on: at the front of an
// empty text and behind a prefix that leaves the conversion only part of
// its room.
template <typename... Args>
void expectLikeSnprintf(const char* fmt, Args... args) {
  for (size_t before : {size_t{0}, size_t{250}}) {
    char expected[kTextSize];
    const std::string prefix = chars(before);
    std::snprintf(expected, sizeof expected, "%s", prefix.c_str());
    std::snprintf(expected + before, sizeof expected - before, fmt, args...);
    Buffer b;
    Text t(b.bytes);
    t.set(prefix.c_str());
    t.appendF(fmt, args...);
    EXPECT_STREQ(t.str(), expected) << fmt << " behind " << before;
    EXPECT_TRUE(b.guardIntact()) << fmt;
    if (before == 0) {
      t.set("old");
      t.setF(fmt, args...);
      EXPECT_STREQ(t.str(), expected) << fmt;
    }
  }
}

TEST(Text, IntegerConversionsAreTheCLibrarys) {
  const int ints[] = {0,     1,       -1,      9,       10,         -10,
                      99,    100,     -100,    255,     256,        4095,
                      65535, 1 << 24, INT_MAX, INT_MIN, INT_MIN + 1};
  for (int v : ints) {
    expectLikeSnprintf("%d", v);
    expectLikeSnprintf("OBC2=%d", v);
    expectLikeSnprintf("%03d", v);
    expectLikeSnprintf("%3d", v);
    expectLikeSnprintf("[%012d]", v);
    expectLikeSnprintf("%X", v);
    expectLikeSnprintf("%02X", v);
    expectLikeSnprintf("%03X.%x", v, v);
    expectLikeSnprintf("%u", static_cast<unsigned>(v));
    expectLikeSnprintf("%d %u %X%%", v, static_cast<unsigned>(v), v);
  }
  expectLikeSnprintf("%u %X", UINT_MAX, UINT_MAX);
  expectLikeSnprintf("%s-%s", "Async", "");
  expectLikeSnprintf("100%% %s", chars(300).c_str());
}

TEST(Text, WholeNumberConversionIsTheCLibrarys) {
  const double edge[] = {0.0,
                         -0.0,
                         0.4,
                         -0.4,
                         0.5,
                         -0.5,
                         1.5,
                         2.5,
                         -2.5,
                         0.49999999999999994,
                         1.0000000000000002,
                         2.5000000000000004,
                         4503599627370495.5,
                         4503599627370497.0,
                         9007199254740993.0,
                         999999999999999872.0,  // just below 1e18
                         1e18,
                         -1e18,
                         1e300,
                         std::numeric_limits<double>::denorm_min(),
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(),
                         -std::numeric_limits<double>::quiet_NaN()};
  for (double v : edge) expectLikeSnprintf("Gap-%.0f-%.0f-%d?", v, -v, 32);
  // Every quarter and every tie from -2000 to 2000, and float values as the
  // tests pass them.
  for (int k = -8000; k <= 8000; ++k) {
    expectLikeSnprintf("%.0f", k / 4.0);
    expectLikeSnprintf("%.0f", double(float(k * 0.3f + 0.1f)));
  }
}

TEST(Text, WholeNumbersFollowTheRoundingMode) {
  const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  const int saved = std::fegetround();
  for (int mode : modes) {
    std::fesetround(mode);
    for (double v : {-2.5, -1.2, -0.5, -0.2, 0.2, 0.5, 1.5, 2.7})
      expectLikeSnprintf("%.0f", v);
  }
  std::fesetround(saved);
}

// Conversions the own formatter leaves to the C library, and formats it
// rejects part of the way through.
TEST(Text, OtherConversionsAreHandedOn) {
  expectLikeSnprintf("%-4d|", 7);
  expectLikeSnprintf("%+d %5s", 7, "ab");
  expectLikeSnprintf("%c%c", 'N', 'E');
  expectLikeSnprintf("%.1f %d", 2.25, 3);
  expectLikeSnprintf("%.3d", 5);
  expectLikeSnprintf("%ld", 1L << 40);
  expectLikeSnprintf("%d %0120d", 1, 2);
  expectLikeSnprintf("%d %.0d", 1, 0);
}

TEST(Text, CutKeepsAPrefix) {
  Buffer b;
  Text t(b.bytes);
  t.set("NRC17{body}");
  t.cut(5);
  EXPECT_STREQ(t.str(), "NRC17");
  t.cut(5);  // exactly as long: unchanged
  EXPECT_STREQ(t.str(), "NRC17");
  t.cut(9);  // longer than the text: unchanged
  EXPECT_STREQ(t.str(), "NRC17");
  t.cut(0);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.back(), 0);
}

TEST(Report, StartsWithoutKindsOrPreemption) {
  char name[kTextSize] = "", misc[kTextSize] = "", error[kTextSize] = "";
  int device = -1, subDevice = -1, obc = -1, hex[4] = {-1, -1, -1, -1};
  vespin::Report r(name, misc, error, &device, &subDevice, &obc, hex);
  EXPECT_EQ(r.frameKind, vespin::kKindUnset);
  EXPECT_EQ(r.nextKind, vespin::kKindUnset);
  EXPECT_EQ(r.pendingLevel, 0);
  EXPECT_EQ(r.pendingSpan, 0);
  r.requestPreemption(3, 18);
  EXPECT_EQ(r.pendingLevel, 3);
  EXPECT_EQ(r.pendingSpan, 18);
  r.name.set("NEC");
  r.misc.set("E=1");
  EXPECT_STREQ(name, "NEC");  // the texts are the caller's buffers
  EXPECT_STREQ(misc, "E=1");
  EXPECT_STREQ(error, "");
}

// The numbers live in the caller's ints: the options the caller put there
// read back as given until the scan clears them, and every write lands there.
TEST(Report, NumbersAreTheCallersInts) {
  char name[kTextSize] = "", misc[kTextSize] = "", error[kTextSize] = "";
  int device = -3, subDevice = -5, obc = 7, hex[4] = {1, 2, 3, 4};
  vespin::Report r(name, misc, error, &device, &subDevice, &obc, hex);
  EXPECT_EQ(r.device(), -3);
  EXPECT_EQ(r.subDevice(), -5);
  EXPECT_EQ(r.obc(), 7);
  EXPECT_EQ(r.hex(3), 4);
  r.clearNumbers();
  EXPECT_EQ(device, -1);
  EXPECT_EQ(subDevice, -1);
  EXPECT_EQ(obc, -1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(hex[k], -1) << k;
  r.setDevice(4);
  r.setSubDevice(0);
  r.setObc(255);
  r.setHex(0, 0x1F);
  r.setHex(3, 0xFE);
  EXPECT_EQ(device, 4);
  EXPECT_EQ(subDevice, 0);
  EXPECT_EQ(obc, 255);
  EXPECT_EQ(hex[0], 0x1F);
  EXPECT_EQ(hex[1], -1);
  EXPECT_EQ(hex[3], 0xFE);
  EXPECT_EQ(r.obc(), 255);
  EXPECT_EQ(r.hex(0), 0x1F);
}

}  // namespace
