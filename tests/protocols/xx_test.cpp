// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "core/signal.h"
#include "support/samples.h"
#include "support/signal_builder.h"
#include "vespin.h"

using namespace vespin;

namespace {

constexpr int kNrcHalf = 500;        // half-bit, us
constexpr int kBlaupunktHalf = 528;  // half-bit, us
constexpr int kGap = 30000;          // off between frames, us
constexpr unsigned kBlaupunktPrefix = 511;
constexpr unsigned kNrc17Prefix = 0xFFFE;
constexpr unsigned kNrc16Prefix = 0x7FFE;

// A lead-in pulse of one half-bit and a gap of five, a start half-bit, then
// `bits` bits of `value`, least significant first; a 1 is sent as mark then
// space.
vt::Train frame(unsigned value, int bits, int half = kNrcHalf,
                int leadGap = 5 * kNrcHalf) {
  vt::Train t;
  t.mark(half).space(leadGap);
  t.biphase((static_cast<uint64_t>(value) << 1) | 1, bits + 1, vt::kLsbFirst,
            half, false);
  return t;
}
vt::Train blaupunkt(unsigned value) {
  return frame(value, 9, kBlaupunktHalf, 5 * kBlaupunktHalf);
}

vt::Train sequence(std::initializer_list<vt::Train> frames) {
  return vt::sequence(frames, kGap);
}

// Every decoding of a once-only signal, starting from a preset context
// (resume position and preemption).
std::vector<std::string> namesFrom(const vt::Train& t, unsigned w0,
                                   unsigned w1) {
  std::vector<int> d = t.durations();
  unsigned context[16] = {w0, w1};
  std::vector<std::string> out;
  for (int n = 0; n < 10; ++n) {
    char protocol[256] = {}, misc[256] = {}, error[256] = {};
    int device = -1, sub = -1, obc = -1, hex[4];
    Vespin(context, d.data(), 38000, static_cast<int>(d.size() / 2), 0,
           protocol, &device, &sub, &obc, hex, misc, error);
    if (!protocol[0]) break;
    out.push_back(protocol);
  }
  return out;
}

unsigned spanOf(const vt::Decoding& d) { return d.context[0] >> 20; }
unsigned levelOf(const vt::Decoding& d) { return (d.context[1] >> 8) & 0xFF; }

}  // namespace

TEST(Blaupunkt, LoneCommandFrameIsABody) {
  vt::Train t = blaupunkt(0x1A5);  // device 3, OBC 0x25
  auto d = vt::decodeOnce(t, 30000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Blaupunkt{body}"});
  EXPECT_EQ(d[0].device, 3);
  EXPECT_EQ(d[0].subDevice, -1);
  EXPECT_EQ(d[0].obc, 0x25);
  EXPECT_EQ(d[0].hex[0], (0xA4 >> 1) + 128);  // 0x25 bit-reversed
  EXPECT_EQ(d[0].hex[1], -1);
  EXPECT_EQ(d[0].misc, "no repeat");
  // The frame is claimed against weaker readings.
  EXPECT_EQ(levelOf(d[0]), 2u);
  EXPECT_EQ(spanOf(d[0]), static_cast<unsigned>(t.bursts()));
}

TEST(Blaupunkt, PrefixThenRepeatedCommandFrames) {
  vt::Train t = sequence({blaupunkt(kBlaupunktPrefix), blaupunkt(0x1A5),
                          blaupunkt(0x1A5), blaupunkt(0x1A5)});
  auto d = vt::decodeOnce(t, 30000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Blaupunkt"});
  EXPECT_EQ(d[0].device, 3);
  EXPECT_EQ(d[0].obc, 0x25);
  EXPECT_EQ(d[0].hex[0], (0xA4 >> 1) + 128);
  EXPECT_EQ(d[0].misc, "no repeat: (3)");
  // The preemption reaches the off after the third command frame, so none
  // of the command frames is reported on its own.
  EXPECT_EQ(levelOf(d[0]), 2u);
  EXPECT_EQ(spanOf(d[0]), static_cast<unsigned>(t.bursts() - 1));

  d = vt::decodeOnce(sequence({blaupunkt(kBlaupunktPrefix), blaupunkt(0x07)}),
                     30000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Blaupunkt"});
  EXPECT_EQ(d[0].device, 0);
  EXPECT_EQ(d[0].obc, 7);
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(Blaupunkt, PrefixWithoutCommandFrame) {
  for (const vt::Train& t :
       {blaupunkt(kBlaupunktPrefix),
        sequence({blaupunkt(kBlaupunktPrefix), blaupunkt(kBlaupunktPrefix)})}) {
    auto d = vt::decodeOnce(t, 30000);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].protocol, "Blaupunkt{prefix}");
    EXPECT_EQ(d[0].device, -1);
    EXPECT_EQ(d[0].obc, -1);
    EXPECT_EQ(d[0].hex[0], -1);
  }
}

TEST(Blaupunkt, DifferentCommandEndsTheCount) {
  vt::Train t = sequence({blaupunkt(kBlaupunktPrefix), blaupunkt(0x1A5),
                          blaupunkt(0x1A5), blaupunkt(0x0F0)});
  auto d = vt::decodeOnce(t, 30000);
  ASSERT_EQ(vt::names(d),
            (std::vector<std::string>{"Blaupunkt", "Blaupunkt{body}"}));
  EXPECT_EQ(d[0].obc, 0x25);
  EXPECT_EQ(d[0].misc, "no repeat: (2)");
  EXPECT_EQ(d[1].device, 1);
  EXPECT_EQ(d[1].obc, 0x70);
}

// A command frame that is not followed by a long enough off (before the
// end of the stored signal) is not counted.
TEST(Blaupunkt, CommandFrameNeedsItsTrailingGap) {
  vt::Train t = sequence({blaupunkt(kBlaupunktPrefix), blaupunkt(0x1A5)});
  t.append(blaupunkt(0x1A5)).space(2000).mark(kBlaupunktHalf);
  auto d = vt::decodeOnce(t, 30000);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Blaupunkt");
  EXPECT_EQ(d[0].misc, "no repeat");
}

TEST(Blaupunkt, Nrc17PrefixThenCommand) {
  auto d = vt::decodeOnce(
      sequence({frame(kNrc17Prefix, 16), frame(0x1234, 16)}), 38000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"NRC17"});
  EXPECT_EQ(d[0].device, 0x12);
  EXPECT_EQ(d[0].obc, 0x34);
  EXPECT_EQ(d[0].hex[0], -1);
  EXPECT_EQ(d[0].misc, "no repeat");

  d = vt::decodeOnce(
      sequence({frame(kNrc17Prefix, 16), frame(0x1234, 16), frame(0x1234, 16)}),
      38000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"NRC17"});
  EXPECT_EQ(d[0].misc, "no repeat: (2)");
}

TEST(Blaupunkt, NrcBodiesAndPrefixes) {
  struct {
    unsigned value;
    int bits;
    const char* name;
    int device, obc;
  } cases[] = {
      {0x2ABC, 15, "NRC16{body}", 0x2A, 0xBC},
      {0x8001, 16, "NRC17{body}", 0x80, 0x01},
      {kNrc16Prefix, 15, "NRC16{prefix}", -1, -1},
      {kNrc17Prefix, 16, "NRC17{prefix}", -1, -1},
  };
  for (const auto& c : cases) {
    auto d = vt::decodeOnce(frame(c.value, c.bits), 38000);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{c.name});
    EXPECT_EQ(d[0].device, c.device) << c.name;
    EXPECT_EQ(d[0].obc, c.obc) << c.name;
    EXPECT_EQ(d[0].hex[0], -1) << c.name;
    EXPECT_EQ(levelOf(d[0]), 2u) << c.name;
  }
}

TEST(Blaupunkt, OtherLengthsAreXXWithTheirBits) {
  struct {
    unsigned value;
    int bits;
    const char* misc;
  } cases[] = {
      {0xABC, 12, "no repeat: 0ABC"},
      {0x5A, 8, "no repeat: 5A"},
      {0x3FFFF, 18, "no repeat: 03FFFF"},  // 20 bursts, the longest frame
  };
  for (const auto& c : cases) {
    auto d = vt::decodeOnce(frame(c.value, c.bits), 38000);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{"XX"}) << c.misc;
    EXPECT_EQ(d[0].device, c.bits);
    EXPECT_EQ(d[0].obc, -1);
    EXPECT_EQ(d[0].misc, c.misc);
    EXPECT_EQ(levelOf(d[0]), 0u);  // no preemption
  }
}

TEST(Blaupunkt, FrameScreen) {
  // 21 bursts are too many.
  EXPECT_EQ(vt::find(vt::decodeOnce(frame(0x7FFFF, 19), 38000), "XX"), nullptr);
  // The largest burst may be at most four times the smallest: with 400 us
  // half-bits a lead-in burst of 3200 us passes and one of 3280 us does
  // not.
  auto d = vt::decodeOnce(frame(kBlaupunktPrefix, 9, 400, 2800), 38000);
  EXPECT_NE(vt::find(d, "Blaupunkt{prefix}"), nullptr);
  d = vt::decodeOnce(frame(kBlaupunktPrefix, 9, 400, 2880), 38000);
  EXPECT_EQ(vt::find(d, "Blaupunkt{prefix}"), nullptr);
}

TEST(Blaupunkt, DeclinesUnderPreemptionAboveOne) {
  vt::Train t = blaupunkt(0x1A5);
  const unsigned span = 1u << 20;  // the preemption covers burst 0
  auto has = [](const std::vector<std::string>& v) {
    for (const auto& n : v)
      if (n == "Blaupunkt{body}") return true;
    return false;
  };
  EXPECT_TRUE(has(namesFrom(t, span, 1u << 8)));
  EXPECT_FALSE(has(namesFrom(t, span, 2u << 8)));
}

// Following frames are looked up only inside the stored durations: a frame
// cut anywhere, one-burst repeat parts and hostile values (checked under
// the sanitizers).
TEST(Blaupunkt, FollowingFrameLookStaysInsideTheSignal) {
  std::vector<vt::Train> signals = {
      sequence(
          {blaupunkt(kBlaupunktPrefix), blaupunkt(0x1A5), blaupunkt(0x1A5)}),
      sequence({frame(kNrc17Prefix, 16), frame(0x1234, 16)})};
  for (const auto& s : signals) {
    std::vector<int> all = s.durations();
    int bursts = static_cast<int>(all.size() / 2);
    for (int cut = 2; cut <= bursts; ++cut) {
      for (int repeat = 0; repeat <= 2 && cut + repeat <= bursts; ++repeat) {
        std::vector<int> d(all.begin(), all.begin() + 2 * (cut + repeat));
        vt::decodeAll(d, 38000, cut, repeat);
      }
    }
    for (int hostile : {0, -500, 1 << 30}) {
      std::vector<int> d = all;
      for (size_t i = d.size() / 2; i < d.size(); ++i) d[i] = hostile;
      vt::decodeAll(d, 38000, bursts, 0);
      vt::decodeAll(d, 38000, bursts - 1, 1);
    }
  }
  SUCCEED();
}

// At the very end of the stored durations there is no following frame:
// moreBlaupunkt says so and leaves the cursor where it was.
TEST(Blaupunkt, MoreBlaupunktAtTheEndOfTheSignal) {
  std::vector<int> d = blaupunkt(kBlaupunktPrefix).durations();
  unsigned context[16] = {};
  char protocol[256] = {}, misc[256] = {}, error[256] = {};
  int device = -1, sub = -1, obc = -1, hex[4];
  const int bursts = static_cast<int>(d.size() / 2);
  Signal s(context, d.data(), 38000, bursts, 0, protocol, &device, &sub, &obc,
           hex, misc, error);
  s.pRepeat2 = s.pEnd = s.pDuration + 2 * bursts;
  s.pFrame = s.pDuration;
  s.sBurst.max1 = 6 * kBlaupunktHalf;
  s.sBurst.max2 = 4 * kBlaupunktHalf;
  for (int back : {1, 3, 5}) {
    s.pBit = s.pEnd - back;
    EXPECT_EQ(s.moreBlaupunkt(9), -1) << back;
    EXPECT_EQ(s.pBit, s.pEnd - back);
  }
}

VT_SAMPLE(kTestXX, "Blaupunkt{body}", 30000, [] { return blaupunkt(0x1A5); });
