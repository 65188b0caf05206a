// SPDX-License-Identifier: GPL-2.0-or-later
// The caller's texts: every write keeps at most 255 characters and the
// terminator, and never touches a byte past the room.
#include "core/report.h"

#include <gtest/gtest.h>

#include <cstring>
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
  vespin::Report r(name, misc, error);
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

}  // namespace
