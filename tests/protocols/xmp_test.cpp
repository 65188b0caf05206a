// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"
#include "vespin.h"

using namespace vespin;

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
void burst(vt::Train& t, double units, double unit = kUnit, int mark = kMark) {
  t.pair(mark, static_cast<int>(std::lround(units * unit)) - mark);
}

// A frame from its nibbles; `units` lists the burst lengths actually sent
// (nibble + 7 unless a test misrenders one).
vt::Train& sendUnits(vt::Train& t, const std::array<double, 16>& units,
                     int gap = kFrameGap, double unit = kUnit,
                     int mark = kMark) {
  for (int i = 0; i < 16; ++i) {
    burst(t, units[i], unit, mark);
    if (i == 7) t.pair(mark, kHalfGap);
  }
  return t.pair(mark, gap);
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

std::string hexOf(const Nibbles& p) {
  std::string s;
  for (int v : p) s += "0123456789ABCDEF"[v];
  return s;
}

// A frame with 14 where a valid frame has 15 is only described: unit in
// us, the worst rounding deviation in thousandths of a unit, the nibbles.
TEST(Xmp, GenericDescription) {
  XmpFrame f;
  f.fixed = 14;
  Nibbles p = f.nibbles();
  vt::Train t;
  sendUnits(t, unitsOf(p), kFrameGap, 137.0);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP:137.000-" + hexOf(p)) << dump(d);
  EXPECT_EQ(d[0].misc, "no repeat");
  EXPECT_EQ(d[0].device, -1);
  EXPECT_EQ(d[0].obc, -1);

  // Nibble 7 (value 7, 14 units) sent 14 us long: the fit balances that
  // burst's excess x = 14/137 units against the longest other burst (21
  // units): worst deviation 21x / (14 + x + 21) units, 61 thousandths.
  auto u = unitsOf(p);
  ASSERT_EQ(p[7], 7);
  ASSERT_EQ(*std::max_element(u.begin(), u.end()), 21);
  double x = 14.0 / 137;
  u[7] += x;
  vt::Train skewed;
  sendUnits(skewed, u, kFrameGap, 137.0);
  int dev = static_cast<int>(1000 * 21 * x / (14 + x + 21) + 0.5);
  ASSERT_EQ(dev, 61);
  d = vt::decodeOnce(skewed, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP:137.061-" + hexOf(p)) << dump(d);
}

// Both halves summing to 7 with the Velodyne nibble layout. (The layout
// reads the same from its second half on, so a frame that follows makes the
// bursts across the frame boundary a Velodyne frame too.)
TEST(Xmp, Velodyne) {
  Nibbles p = {1, 0, 2, 15, 5, 9, 3, 6, 1, 0, 2, 15, 5, 0xA, 3, 6};
  int a = 0, b = 0;
  for (int i = 0; i < 8; ++i) a += p[i], b += p[i + 8];
  p[1] = ((7 - a) % 16 + 16) % 16;
  p[9] = ((7 - b) % 16 + 16) % 16;
  vt::Train t;
  sendUnits(t, unitsOf(p));
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Velodyne") << dump(d);
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].subDevice, 0x12);
  EXPECT_EQ(d[0].obc, 0x36);
  EXPECT_EQ(d[0].hex[0], -1);
  EXPECT_EQ(d[0].misc, "no repeat") << dump(d);
}

// Frames sent back to back with only the half gap between them: a frame
// followed by a repeat, and not framed by long gaps, is dropped; the last
// frame has no frame after it to compare with and is reported.
TEST(Xmp, TightlyRepeatedFramesReportTheLast) {
  auto d = vt::decodeOnce(press(XmpFrame(), 1, false, kHalfGap), kFreq);
  int xmp = 0;
  for (const auto& x : d) {
    if (x.protocol.rfind("XMP", 0) != 0) continue;
    ++xmp;
    EXPECT_EQ(x.protocol, "XMP-1") << dump(d);
    EXPECT_EQ(x.context[0] & 0xFFFFF, 18u) << dump(d);
    EXPECT_EQ(x.obc, 0x35);
    EXPECT_EQ(x.misc, "no repeat");
  }
  EXPECT_EQ(xmp, 1) << dump(d);
}

// A 26-burst frame: the frame's closing burst has only a short gap and the
// next frame's first half runs on into it.
TEST(Xmp, LongFrameCarriesEnd) {
  XmpFrame f;
  vt::Train t;
  sendUnits(t, unitsOf(f.nibbles()), 3000);
  auto u = unitsOf(f.nibbles());
  for (int i = 0; i < 8; ++i) burst(t, u[i]);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP-1") << dump(d);
  EXPECT_EQ(d[0].obc, 0x35);
  EXPECT_EQ(d[0].misc, "no repeat: (End)");
}

// The frame after an XMP frame may hold bursts far from any nibble (0..15);
// they are compared and counted as no nibble at all.
TEST(Xmp, SecondFrameWithNonNibbles) {
  XmpFrame f;
  vt::Train t;
  send(t, with(f, 0));
  auto u = unitsOf(with(f, 8).nibbles());
  u[3] = 400;  // a burst of about 55 ms: nibble 393
  u[5] = 2;    // a burst of 273 us: nibble -5
  u[9] = 36;   // 4.9 ms, still no gap: nibble 29 where the checksum is
  sendUnits(t, u);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP-1") << dump(d);
  EXPECT_EQ(d[0].obc, 0x35);

  // A first frame whose second half is off by one takes the second half of
  // that frame, whose checksum holds only thanks to the 29: such a frame is
  // no valid XMP and is described with "?" for the non-nibble.
  vt::Train bad;
  auto v = unitsOf(with(f, 0).nibbles());
  v[13] += 1;
  sendUnits(bad, v);
  sendUnits(bad, u);
  d = vt::decodeOnce(bad, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "XMP:137.003-1D2F44271?823500") << dump(d);
  EXPECT_EQ(d[0].misc, "no repeat: (Rec)");
}

// Signals of XMP shape with zero, negative and huge durations, and repeat
// parts of one burst, never make the test read or index out of bounds (the
// sanitizer build checks) and report sane texts.
TEST(Xmp, HostileDurations) {
  std::vector<int> base = press(XmpFrame(), 1, true).durations();
  std::vector<std::vector<int>> signals;
  std::vector<int> zeros(base.size(), 0);
  zeros[17] = 20000;  // only the half gap is long
  signals.push_back(zeros);
  std::vector<int> negative = base;
  for (size_t i = 0; i < negative.size(); i += 2) negative[i] = -100;
  signals.push_back(negative);
  std::vector<int> huge = base;
  for (size_t i = 37; i < 60; i += 3) huge[i] = 2000000000;
  signals.push_back(huge);
  std::mt19937 rng(7);
  for (int n = 0; n < 200; ++n) {
    std::vector<int> s = base;
    for (int j = 0; j < 6; ++j) {
      size_t at = rng() % s.size();
      switch (rng() % 4) {
        case 0:
          s[at] = 0;
          break;
        case 1:
          s[at] = -static_cast<int>(rng() % 5000);
          break;
        case 2:
          s[at] = static_cast<int>(rng() % 30000);
          break;
        default:
          s[at] += static_cast<int>(rng() % 300) - 150;
      }
    }
    signals.push_back(s);
  }
  for (const auto& s : signals) {
    int bursts = static_cast<int>(s.size() / 2);
    for (int repeat : {0, 1, 18}) {
      auto d = vt::decodeAll(s, kFreq, bursts - repeat, repeat);
      for (const auto& x : d) {
        EXPECT_LT(x.protocol.size(), 256u);
        EXPECT_LT(x.misc.size(), 256u);
      }
    }
  }
}

TEST(Xmp, NotXmp) {
  auto xmpLike = [](const std::vector<vt::Decoding>& d) {
    for (const auto& x : d)
      if (x.protocol.rfind("XMP", 0) == 0 || x.protocol == "Velodyne")
        return true;
    return false;
  };
  XmpFrame f;
  auto frame = [&](int mark, double unit) {
    vt::Train t;
    sendUnits(t, unitsOf(f.nibbles()), kFrameGap, unit, mark);
    return vt::decodeOnce(t, kFreq);
  };
  ASSERT_TRUE(xmpLike(frame(300, kUnit)));
  // Marks above 300 us.
  EXPECT_FALSE(xmpLike(frame(310, kUnit)));
  // The shortest burst (nibble 0, 7 units) under three marks long.
  EXPECT_FALSE(xmpLike(frame(210, 89.0)));
  // Nibble 3 neither 14 nor 15: nothing, not even a description.
  f.fixed = 13;
  EXPECT_FALSE(xmpLike(frame(210, kUnit)));
}

// A jittered frame that two unit scales explain about equally well: the
// fit bonus of a half whose checksum holds (its nibbles sum to a multiple of
// 16) picks the scale whose halves both hold (564EDEAE 5BA23C50) over a
// slightly closer fit whose halves do not (564FEEBE 6BA33D50).
TEST(XMP, HalfChecksumBonusDecidesBetweenCloseFits) {
  const std::vector<int> d = {
      210, 1315, 210, 1419, 210, 1171,  210, 2561, 210, 2394, 210, 2470,
      210, 2013, 210, 2492, 210, 13800, 210, 1385, 210, 2088, 210, 1972,
      210, 1009, 210, 1094, 210, 2286,  210, 1328, 210, 697,  210, 80000};
  auto r = vt::decodeAll(d, kFreq, static_cast<int>(d.size() / 2), 0);
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].protocol, "XMP:129.416-564EDEAE5BA23C50") << r[0];
}

// The same frame with one off changed to where the two best fits' scores
// differ by almost exactly the bonus (0.05 units): a microsecond decides
// whether the fit whose halves hold wins. A bonus of 0.049 or 0.051 turns
// one of the cases.
TEST(XMP, HalfChecksumBonusEdges) {
  struct Case {
    int index, us;  // the off changed, and its length
    const char* protocol;
  };
  const Case cases[] = {
      {1, 1274, "XMP:129.491-564EDEAE5BA23C50"},  // the bonus just wins
      {1, 1273, "XMP:130.437-464EDEAE5BA23C50"},
      {7, 2581, "XMP:130.469-564EDEAE5BA23C50"},
      {7, 2582, "XMP:129.421-564FDE9E5BA23C50"},  // the bonus just loses
  };
  for (const Case& c : cases) {
    std::vector<int> d = {
        210, 1315, 210, 1419, 210, 1171,  210, 2561, 210, 2394, 210, 2470,
        210, 2013, 210, 2492, 210, 13800, 210, 1385, 210, 2088, 210, 1972,
        210, 1009, 210, 1094, 210, 2286,  210, 1328, 210, 697,  210, 80000};
    d[c.index] = c.us;
    auto r = vt::decodeAll(d, kFreq, static_cast<int>(d.size() / 2), 0);
    ASSERT_FALSE(r.empty()) << c.us;
    EXPECT_EQ(r[0].protocol, c.protocol) << c.index << " " << c.us;
  }
}

VT_SAMPLE(kTestXMP, "XMP-1", kFreq, [] { return press(XmpFrame(), 1, false); });
