// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"
#include "vespin.h"

using namespace vespin;

namespace {

constexpr int kHalf = 889;  // RC5 half-bit, us
// Off after a frame: the 113.792 ms frame period less a 14-bit frame.
constexpr int kGap = 113792 - 14 * 2 * kHalf;

// Bits in transmission order: start 1, field, toggle, then `rest` (count
// bits, most significant first). A 1 is sent as space then mark.
vt::Train rc5(int field, int toggle, uint32_t rest, int count) {
  vt::Train t;
  uint32_t head = 4u | (field << 1) | toggle;
  t.biphase(head, 3, vt::kMsbFirst, kHalf, true);
  t.biphase(rest, count, vt::kMsbFirst, kHalf, true);
  return t;
}

// Plain RC5: 5 device bits and 6 command bits.
vt::Train rc5Frame(int field, int toggle, int device, int command) {
  return rc5(field, toggle, (device << 6) | command, 11);
}

// RC5x: 5 device bits, a 4T space, 6 sub-device and 6 command bits.
vt::Train rc5xFrame(int field, int device, int sub, int command) {
  vt::Train t = rc5(field, 0, device, 5);
  t.space(4 * kHalf);
  t.biphase((sub << 6) | command, 12, vt::kMsbFirst, kHalf, true);
  return t;
}

// A decoding under a preset context (resume state and preemption).
vt::Decoding decodeWithContext(vt::Train t, int freq, unsigned w0,
                               unsigned w1) {
  std::vector<int> d = t.durations(kGap);
  unsigned context[16] = {w0, w1};
  char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
  vt::Decoding r;
  Vespin(context, d.data(), freq, static_cast<int>(d.size() / 2), 0, protocol,
         &r.device, &r.subDevice, &r.obc, r.hex, misc, error);
  r.protocol = protocol;
  r.misc = misc;
  r.error = error;
  return r;
}

}  // namespace

TEST(RC5, StandardFrame) {
  auto d = vt::decodeOnce(rc5Frame(1, 0, 5, 53), 36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5"});
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].subDevice, -1);
  EXPECT_EQ(d[0].obc, 53);
  EXPECT_EQ(d[0].misc, "no repeat: T=0");
  // Four times (63 - command), then +1 and +2.
  EXPECT_EQ(d[0].hex[0], 40);
  EXPECT_EQ(d[0].hex[1], 41);
  EXPECT_EQ(d[0].hex[2], 42);
  EXPECT_EQ(d[0].hex[3], -1);
}

TEST(RC5, FieldBitZeroAddsSixtyFourToTheCommand) {
  auto d = vt::decodeOnce(rc5Frame(0, 1, 5, 53), 36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5"});
  EXPECT_EQ(d[0].device, 5);
  EXPECT_EQ(d[0].obc, 117);
  EXPECT_EQ(d[0].misc, "no repeat: T=1");
  EXPECT_EQ(d[0].hex[0], 40);
}

TEST(RC5, RepeatedFrameCountsCopies) {
  vt::Train t = rc5Frame(1, 1, 0, 12);
  t.space(kGap);
  t.repeat(3);
  auto d = vt::decodeOnce(t, 36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5"});
  EXPECT_EQ(d[0].obc, 12);
  EXPECT_EQ(d[0].misc, "+ 2 copies: T=1");
}

TEST(RC5, ReceiverStretchedMarksStillDecode) {
  // A receiver that lengthens every mark by 150 us and shortens every space
  // by as much keeps each bit's length: no deviation is recorded.
  vt::Train clean = rc5Frame(1, 0, 5, 53);
  std::vector<int> d = clean.durations(kGap);
  for (size_t i = 0; i + 1 < d.size(); i += 2) {
    d[i] += 150;
    d[i + 1] -= 150;
  }
  auto r = vt::decodeAll(d, 36000, static_cast<int>(d.size() / 2), 0);
  ASSERT_EQ(vt::names(r), std::vector<std::string>{"RC5"});
  EXPECT_EQ(r[0].obc, 53);
}

TEST(RC5, SevenBitCommandNamesByCarrier) {
  // 15 bits: 5 device bits and a 7-bit command.
  struct Case {
    int freq;
    const char* name;
  } cases[] = {{36000, "RC5-7F"}, {56000, "RC5-7F-57"}, {59000, "RC5-7F"}};
  for (const Case& c : cases) {
    auto d = vt::decodeOnce(rc5(1, 1, (7 << 7) | 100, 12), c.freq, kGap);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{c.name}) << c.freq;
    EXPECT_EQ(d[0].device, 7);
    EXPECT_EQ(d[0].obc, 100);
    EXPECT_EQ(d[0].hex[0], 155);
    EXPECT_EQ(d[0].hex[1], -1);
    EXPECT_EQ(d[0].misc, "no repeat: T=1");
  }
  // A field bit of 0 moves the 64 into the device.
  auto d = vt::decodeOnce(rc5(0, 0, (7 << 7) | 100, 12), 36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5-7F"});
  EXPECT_EQ(d[0].device, 71);
  EXPECT_EQ(d[0].obc, 100);
}

TEST(RC5, ExtendedFrameWithBothSeparatorSpans) {
  // The separator spans 5T when the first sub-device bit is 0 and 6T when
  // it is 1; an odd device ends in a mark, an even one in a space, which
  // reaches the separator from either stepper phase.
  struct Case {
    int device, sub;
  } cases[] = {{5, 0x15}, {5, 0x2A}, {4, 0x15}, {4, 0x2A}, {31, 0}, {0, 63}};
  for (const Case& c : cases) {
    auto d = vt::decodeOnce(rc5xFrame(1, c.device, c.sub, 0x2D), 36000, kGap);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5x"})
        << c.device << " " << c.sub;
    EXPECT_EQ(d[0].device, c.device);
    EXPECT_EQ(d[0].subDevice, c.sub);
    EXPECT_EQ(d[0].obc, 0x2D);
    EXPECT_EQ(d[0].hex[0], -1);
    EXPECT_EQ(d[0].misc, "no repeat: T=0");
  }
  // A field bit of 0 adds 64 to the sub-device, not to the command.
  auto d = vt::decodeOnce(rc5xFrame(0, 3, 0x21, 7), 36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5x"});
  EXPECT_EQ(d[0].subDevice, 0x21 + 64);
  EXPECT_EQ(d[0].obc, 7);
}

TEST(RC5, SeparatorOutsideItsWindowOrPlaceRejects) {
  // 3T or 6T of space after the device (spans 4T / 7T or more) is no
  // separator; nor is a 4T space after the seventh bit.
  for (int spaceT : {3, 6}) {
    vt::Train t = rc5(1, 0, 5, 5);
    t.space(spaceT * kHalf).biphase(0x555, 12, vt::kMsbFirst, kHalf, true);
    for (const auto& x : vt::decodeOnce(t, 36000, kGap))
      EXPECT_NE(x.protocol.rfind("RC5", 0), 0u) << spaceT << " " << x;
  }
  vt::Train t = rc5(1, 0, 2, 4);
  t.space(4 * kHalf).biphase(0x555, 13, vt::kMsbFirst, kHalf, true);
  for (const auto& x : vt::decodeOnce(t, 36000, kGap))
    EXPECT_NE(x.protocol.rfind("RC5", 0), 0u) << x;
}

TEST(RC5, ExtendedFrameOfOtherLength) {
  // 16 bits after the separator frame: 8 + 14 = 22 bits.
  vt::Train t = rc5(1, 1, 9, 5);
  t.space(4 * kHalf).biphase(0x2ABC, 14, vt::kMsbFirst, kHalf, true);
  auto d = vt::decodeOnce(t, 36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5x-1-22?"});
  EXPECT_EQ(d[0].device, 9);
  EXPECT_EQ(d[0].obc, 0xBC);               // the last 8 bits
  EXPECT_EQ(d[0].subDevice, 0x2ABC >> 8);  // bits 8 to 13
  EXPECT_EQ(d[0].misc, "no repeat: T=1");
}

TEST(RC5, OtherLengthsCarryAQuestionMark) {
  // 12 bits: OBC is bits 8-11.
  auto d = vt::decodeOnce(rc5(1, 0, (6 << 4) | 0xB, 9), 36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5-1-12?"});
  EXPECT_EQ(d[0].device, 6);
  EXPECT_EQ(d[0].obc, 0xB);
  EXPECT_EQ(d[0].subDevice, -1);
  EXPECT_EQ(d[0].hex[0], -1);
  // 20 bits without a separator: last 8 bits, and bits 8-11 as sub-device.
  d = vt::decodeOnce(rc5(0, 0, (6 << 12) | 0xA5C, 17), 36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5-0-20?"});
  EXPECT_EQ(d[0].obc, 0x5C);
  EXPECT_EQ(d[0].subDevice, 0xA);
  // Over 48 bits the sub-device keeps its last 32 bits.
  d = vt::decodeOnce(
      rc5(1, 0, 0, 5)
          .biphase(0x123456789ABCull, 48, vt::kMsbFirst, kHalf, true),
      36000, kGap);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"RC5-1-56?"});
  EXPECT_EQ(d[0].obc, 0xBC);
  EXPECT_EQ(d[0].subDevice, 0x3456789A);
}

TEST(RC5, WideDeviationSpreadRejects) {
  // One bit stretched and a later one shrunk: every duration still fits its
  // window, but the spread of the bits' errors decides.
  struct Case {
    int error;
    bool decodes;
  } cases[] = {{100, true}, {140, true}, {170, false}, {250, false}};
  for (const Case& c : cases) {
    std::vector<int> d = rc5Frame(1, 0, 5, 53).durations(kGap);
    // d[4] is the first half of bit 3, d[12] the second half of bit 8.
    ASSERT_EQ(d[4], kHalf);
    ASSERT_EQ(d[12], kHalf);
    d[4] += c.error;
    d[12] -= c.error;
    auto r = vt::decodeAll(d, 36000, static_cast<int>(d.size() / 2), 0);
    EXPECT_EQ(vt::find(r, "RC5") != nullptr, c.decodes) << c.error;
  }
}

TEST(RC5, FrameMustBeFramedByLongGaps) {
  // 20T of silence on both sides: 17780 us.
  for (int gap : {17780, 17000}) {
    vt::Train t;
    t.mark(560).space(gap).append(rc5Frame(1, 0, 5, 53));
    auto d = vt::decodeOnce(t, 36000, gap);
    EXPECT_EQ(vt::find(d, "RC5") != nullptr, gap == 17780) << gap;
  }
}

TEST(RC5, StrongPreemptionSilencesPlainRC5ButNotRC5x) {
  // Resume at burst 0 under a level-3 preemption covering 40 frame starts.
  unsigned w0 = 40u << 20, w1 = 3u << 8;
  vt::Decoding r = decodeWithContext(rc5Frame(1, 0, 5, 53), 36000, w0, w1);
  EXPECT_NE(r.protocol.rfind("RC5", 0), 0u) << r;
  r = decodeWithContext(rc5xFrame(1, 5, 0x15, 0x2D), 36000, w0, w1);
  EXPECT_EQ(r.protocol, "RC5x");
  EXPECT_EQ(r.subDevice, 0x15);
  // Level 2 does not stop it.
  r = decodeWithContext(rc5Frame(1, 0, 5, 53), 36000, 40u << 20, 2u << 8);
  EXPECT_EQ(r.protocol, "RC5");
  EXPECT_EQ(r.obc, 53);
}

VT_SAMPLE(kTestRC5, "RC5", 36000, [] { return rc5Frame(1, 0, 5, 53); });

// The single half-bit window ends at 1.3T (1155.7 us): a half-bit just
// inside is read as one, just outside as a double that breaks the frame.
TEST(RC5, SingleHalfBitWindowEndsAt1_3T) {
  struct Case {
    int us;
    const char* protocol;  // "" for no decoding
  };
  const std::vector<int> base = rc5Frame(1, 0, 5, 53).durations(kGap);
  ASSERT_EQ(base[4], kHalf);  // a single half-bit between two others
  for (Case c : {Case{1155, "RC5"}, Case{1156, ""}}) {
    std::vector<int> d = base;
    d[4] = c.us;
    auto r = vt::decodeAll(d, 36000, static_cast<int>(d.size() / 2), 0);
    EXPECT_EQ(r.empty() ? "" : r[0].protocol, c.protocol) << c.us;
  }
}
