// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kFreq = 38000;
constexpr int kBit = 840;   // us
constexpr int kMark = 630;  // us; every mark is one 0 bit
constexpr int kGap = 40000;

// Characters of a start bit, eight data bits LSB first and two stop bits.
// A 0 bit is a mark followed by the rest of its bit time as space, a 1 a
// whole bit time of space.
void bit(vt::Train& t, bool one) {
  if (one)
    t.space(kBit);
  else
    t.mark(kMark).space(kBit - kMark);
}

vt::Train bytes(const std::vector<int>& values) {
  vt::Train t;
  for (int v : values) {
    bit(t, false);
    for (int k = 0; k < 8; ++k) bit(t, (v >> k) & 1);
    bit(t, true);
    bit(t, true);
  }
  return t;
}

// The first decoding whose name begins with p, or null. The pulse-distance
// test runs first and may give a generic reading of part of a frame.
const vt::Decoding* withPrefix(const std::vector<vt::Decoding>& d,
                               const std::string& p) {
  for (const auto& x : d)
    if (x.protocol.rfind(p, 0) == 0) return &x;
  return nullptr;
}

bool hasPrefix(const std::vector<vt::Decoding>& d, const std::string& p) {
  return withPrefix(d, p) != nullptr;
}

}  // namespace

// Device is the first byte's top five bits, OBC its low three.
TEST(Airboard, OnceOnlyFrame) {
  auto d = vt::decodeOnce(bytes({0x5B, 0x00, 0xC4}).space(kGap), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "AirB3-5B.00.C4") << d[0];
  EXPECT_EQ(d[0].device, 0x5B >> 3);
  EXPECT_EQ(d[0].obc, 0x5B & 7);
  EXPECT_EQ(d[0].misc, "no repeat");
}

// A repeat part that begins at a byte boundary: ";" before its first byte.
TEST(Airboard, RepeatPartAtByteBoundary) {
  vt::Train once = bytes({0x21, 0x7E});
  vt::Train repeat = bytes({0x03, 0xFF});
  repeat.space(kGap);
  auto all = vt::decodeParts(once, repeat, kFreq);
  const vt::Decoding* d = withPrefix(all, "AirB");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->protocol, "AirB4-21.7E;03.FF") << *d;
  EXPECT_EQ(d->device, 0x21 >> 3);
  EXPECT_EQ(d->obc, 1);
  EXPECT_EQ(d->misc, "");  // a caller with a repeat part gets no summary
  // The repeat part on its own is a frame too, marked at its first byte.
  EXPECT_NE(vt::find(all, "AirB2-;03.FF"), nullptr);
}

// A repeat part that begins inside byte i puts ":" before byte i - 1; inside
// the first byte there is no byte before it to mark.
TEST(Airboard, RepeatPartInsideAByte) {
  vt::Train all = bytes({0x21, 0x7E, 0x03});
  std::vector<int> d = all.space(kGap).durations();
  // Byte 0x21 takes 7 bursts, 0x7E 3. Once parts of 8 bursts end inside
  // byte 1, of 4 inside byte 0.
  const struct {
    int once;
    const char* name;
  } cases[] = {{8, "AirB3-:21.7E.03"}, {4, "AirB3-21.7E.03"}};
  for (const auto& c : cases) {
    int repeat = static_cast<int>(d.size() / 2) - c.once;
    auto r = vt::decodeAll(d, kFreq, c.once, repeat);
    const vt::Decoding* x = withPrefix(r, "AirB3");
    ASSERT_NE(x, nullptr) << c.once;
    EXPECT_EQ(x->protocol, c.name);
  }
}

// cBits holds 16 bytes: a frame of 17 is rejected, never written past it.
TEST(Airboard, AtMostSixteenBytes) {
  std::vector<int> v(16, 0xFF);
  auto d16 = vt::decodeOnce(bytes(v).space(kGap), kFreq);
  ASSERT_FALSE(d16.empty());
  EXPECT_EQ(d16[0].protocol,
            "AirB16-FF.FF.FF.FF.FF.FF.FF.FF.FF.FF.FF.FF.FF.FF.FF.FF")
      << d16[0];
  v.push_back(0xFF);
  EXPECT_FALSE(hasPrefix(vt::decodeOnce(bytes(v).space(kGap), kFreq), "AirB"));
}

// A frame of sixteen bytes that ends inside the repeat part reads on into
// the bits of a seventeenth byte until a space ends the bytes. A frame that
// runs into a seventeenth byte is rejected, complete or not.
TEST(Airboard, SixteenBytesThenBitsOfAnIncompleteOneAreRejected) {
  std::vector<int> d;
  for (int k = 0; k < 16; ++k) {  // byte 0xFF: a start bit, then ones
    d.push_back(kMark);
    d.push_back(kBit - kMark + 10 * kBit);
  }
  // The next byte's start bit and data bit 0, then a space that is no whole
  // number of bit times.
  for (int off : {kBit - kMark, kBit - kMark + 315, kGap}) {
    d.push_back(kMark);
    d.push_back(off);
  }
  auto r = vt::decodeAll(d, kFreq, 0, static_cast<int>(d.size() / 2));
  EXPECT_EQ(withPrefix(r, "AirB"), nullptr) << r[0];
}

// A frame that ends inside the repeat part on a space that completes a byte
// makes the byte loop read on after the frame; here the data ends while the
// following spaces still look like 0 bits. The loop stops at the end of the
// stored durations and rejects the frame.
TEST(Airboard, ByteLoopStopsAtTheEndOfTheDurations) {
  std::vector<int> d = {kMark, 8610};  // byte 0xFF
  for (int k = 0; k < 8; ++k) {        // start bit and data bits 0..6 = 0
    d.push_back(kMark);
    d.push_back(kBit - kMark);
  }
  // Repeat part: data bit 7 = 0 closed by two stop bits, then a 0 bit.
  std::vector<int> repeat = {kMark, kBit - kMark + 2 * kBit, kMark,
                             kBit - kMark};
  d.insert(d.end(), repeat.begin(), repeat.end());
  auto r = vt::decodeAll(d, kFreq, 9, 2);
  EXPECT_FALSE(hasPrefix(r, "AirB"));
}

VT_SAMPLE(kTestAirboard, "AirB3-5B.00.C4", kFreq, [] {
  return bytes({0x5B, 0x00, 0xC4}).space(kGap);
});
