#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/signal_builder.h"
#include "vespin.h"

namespace {

constexpr int kFreq = 38000;
constexpr double kUnit = 136.7;   // us; nibble v lasts v + 7 units
constexpr int kMark = 210;        // us
constexpr int kHalfGap = 13800;   // us: gap after each half frame
constexpr int kFrameGap = 80000;  // us: gap between frames

using Nibbles = std::array<int, 16>;

// The fields of one XMP frame.
struct XmpFrame {
  int sub = 0x12;     // sub-device: nibbles 0 and 2
  int oem = 0x44;     // nibbles 4 and 5
  int device = 0x27;  // nibbles 6 and 7
  int toggle = 8;     // nibble 10: 0 first, 8 repeat, 9 final frame
  int obc = 0x35;     // nibbles 12 and 13
  int obc2 = 0;       // nibbles 14 and 15
  int fixed = 15;     // nibble 3

  // The 16 nibbles with both half checksums (nibbles 1 and 9) balanced so
  // that each half sums to a multiple of 16.
  Nibbles nibbles() const {
    Nibbles p = {sub >> 4, 0,        sub & 15,    fixed,
                 oem >> 4, oem & 15, device >> 4, device & 15,
                 sub >> 4, 0,        toggle,      sub & 15,
                 obc >> 4, obc & 15, obc2 >> 4,   obc2 & 15};
    int a = 0, b = 0;
    for (int i = 0; i < 8; ++i) a += p[i], b += p[i + 8];
    p[1] = (16 - a % 16) % 16;
    p[9] = (16 - b % 16) % 16;
    return p;
  }
};

XmpFrame with(XmpFrame f, int toggle) {
  f.toggle = toggle;
  return f;
}

// One burst of `units` units: the mark and the rest as space.
void burst(vt::Train& t, double units, double unit = kUnit) {
  t.pair(kMark, static_cast<int>(std::lround(units * unit)) - kMark);
}

// A frame from its nibbles; `units` lists the burst lengths actually sent
// (nibble + 7 unless a test misrenders one).
vt::Train& sendUnits(vt::Train& t, const std::array<double, 16>& units,
                     int gap = kFrameGap, double unit = kUnit) {
  for (int i = 0; i < 16; ++i) {
    burst(t, units[i], unit);
    if (i == 7) t.pair(kMark, kHalfGap);
  }
  return t.pair(kMark, gap);
}

std::array<double, 16> unitsOf(const Nibbles& p) {
  std::array<double, 16> u;
  for (int i = 0; i < 16; ++i) u[i] = p[i] + 7;
  return u;
}

vt::Train& send(vt::Train& t, const XmpFrame& f, int gap = kFrameGap) {
  return sendUnits(t, unitsOf(f.nibbles()), gap);
}

// A key press as a remote sends it: a first frame, repeats, and optionally
// the final frame.
vt::Train press(const XmpFrame& f, int repeats, bool final,
                int gap = kFrameGap) {
  vt::Train t;
  send(t, with(f, 0), gap);
  for (int i = 0; i < repeats; ++i) send(t, with(f, 8), gap);
  if (final) send(t, with(f, 9), gap);
  return t;
}

std::string dump(const std::vector<vt::Decoding>& d) {
  std::string s;
  for (const auto& x : d) {
    std::ostringstream os;
    os << x;
    s += os.str() + "\n";
  }
  return s;
}

}  // namespace

TEST(Xmp, PressWithFinalFrame) {
  XmpFrame f;
  auto d = vt::decodeOnce(press(f, 1, true), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP-1") << dump(d);
  EXPECT_EQ(d[0].device, 0x27);
  EXPECT_EQ(d[0].subDevice, 0x12);
  EXPECT_EQ(d[0].obc, 0x35);
  EXPECT_EQ(d[0].hex[0], 0x35);
  EXPECT_EQ(d[0].misc, "+ 2 copies: With Final Frame.") << dump(d);
  EXPECT_EQ(d.size(), 1u) << dump(d);
}

TEST(Xmp, PressWithoutFinalFrame) {
  auto d = vt::decodeOnce(press(XmpFrame(), 2, false), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP-1");
  EXPECT_EQ(d[0].misc, "+ 2 copies") << dump(d);
  EXPECT_EQ(d.size(), 1u) << dump(d);
}

// The OBC bytes choose the name; OEM codes other than 0x44 are reported.
TEST(Xmp, NamesAndRemarks) {
  struct Case {
    int obc, obc2, oem;
    bool final;
    const char* name;
    int reported;
    const char* misc;
  } cases[] = {
      {0x35, 0x00, 0x44, false, "XMP-1", 0x35, "+ 1 copy"},
      {0x00, 0x00, 0x44, false, "XMP-1/2", 0x00, "+ 1 copy"},
      {0x00, 0x21, 0x44, false, "XMP-2", 0x21, "+ 1 copy"},
      {0x35, 0x21, 0x44, false, "XMP", 0x35, "+ 1 copy: OBC2 = 33 Hex2 = 21"},
      {0x35, 0x00, 0x17, false, "XMP-1", 0x35, "+ 1 copy: OEM = 23"},
      {0x35, 0x0A, 0x17, true, "XMP", 0x35,
       "+ 2 copies: With Final Frame. OEM = 23 OBC2 = 10 Hex2 = 0A"},
  };
  for (const Case& c : cases) {
    XmpFrame f;
    f.obc = c.obc;
    f.obc2 = c.obc2;
    f.oem = c.oem;
    auto d = vt::decodeOnce(press(f, 1, c.final), kFreq);
    ASSERT_FALSE(d.empty()) << c.name;
    EXPECT_EQ(d[0].protocol, c.name) << dump(d);
    EXPECT_EQ(d[0].obc, c.reported) << c.name;
    EXPECT_EQ(d[0].hex[0], c.reported) << c.name;
    EXPECT_EQ(d[0].device, 0x27) << c.name;
    EXPECT_EQ(d[0].subDevice, 0x12) << c.name;
    EXPECT_EQ(d[0].misc, c.misc) << c.name;
    EXPECT_EQ(d.size(), 1u) << dump(d);
  }
}

// A 14 sent one unit too long reads as a second 15 in the first half; the
// half checksum is then one off and the 15 that is not nibble 3 goes back.
TEST(Xmp, FourteenReadAsFifteenIsCorrected) {
  XmpFrame f;
  f.device = 0x3E;
  vt::Train t;
  for (int toggle : {0, 8}) {
    auto u = unitsOf(with(f, toggle).nibbles());
    ASSERT_EQ(u[7], 14 + 7);
    u[7] += 1;
    sendUnits(t, u);
  }
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP-1") << dump(d);
  EXPECT_EQ(d[0].device, 0x3E);
  EXPECT_EQ(d[0].obc, 0x35);
  EXPECT_EQ(d[0].misc, "+ 1 copy: (Cor)") << dump(d);
}

// A first frame whose second half is misread takes it from the repeat that
// follows; with a repeat part the repeat joins the first frame's decoding.
TEST(Xmp, SecondHalfRecoveredFromRepeat) {
  XmpFrame f;
  vt::Train first;
  auto u = unitsOf(with(f, 0).nibbles());
  u[13] += 1;  // OBC low nibble 5 read as 6
  sendUnits(first, u);
  vt::Train repeat;
  send(repeat, with(f, 8));

  auto d = vt::decodeParts(first, repeat, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP-1") << dump(d);
  EXPECT_EQ(d[0].obc, 0x35);
  EXPECT_EQ(d[0].misc, "(Rec)");
  EXPECT_EQ(d.size(), 1u) << dump(d);

  vt::Train once = first;
  once.append(repeat);
  d = vt::decodeOnce(once, kFreq);
  ASSERT_EQ(d.size(), 2u) << dump(d);
  EXPECT_EQ(d[0].protocol, "XMP-1");
  EXPECT_EQ(d[0].misc, "no repeat: (Rec)");
  EXPECT_EQ(d[1].protocol, "XMP-1");
  EXPECT_EQ(d[1].obc, 0x35);
  EXPECT_EQ(d[1].misc, "no repeat");
}
