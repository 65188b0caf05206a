// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/registry.h"
#include "core/signal.h"
#include "support/samples.h"
#include "support/scan.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kTdc56T = 213;  // half-bit, us
constexpr int kTdc38T = 315;
constexpr int kOrtekT = 480;
constexpr int kGap = 40000;  // off between frames, us

// TDC: start bit, device 5, sub-device 5, OBC 7, most significant first; a
// 1 is sent as mark then space. `bits` other than 17 make a wrong length.
vt::Train tdc(int T, int device, int sub, int obc, int bits = 17) {
  uint64_t v = (device << 12) | (sub << 7) | obc;
  if (bits < 17) v >>= 17 - bits;
  if (bits > 17) v <<= bits - 17;
  vt::Train t;
  t.biphase((1u << bits) | v, bits + 1, vt::kMsbFirst, T, false);
  return t;
}

enum Position { kEnd = 1, kMiddle = 2, kStart = 3 };

int ones(unsigned v) {
  int n = 0;
  for (; v; v >>= 1) n += v & 1;
  return n;
}

// OrtekMCE in the bit values the decoder reads, least significant first:
// device 5 and OBC 6 inverted, position code 2, count 4 (one bits of the
// first 13 minus one). A leader mark of 4T carries the start half-bit.
vt::Train ortek(int device, Position pos, int obc, int countFix = 0) {
  unsigned head = (31 - device) | (pos << 5) | ((63 - obc) << 7);
  unsigned v = head | ((ones(head) - 1 + countFix) & 15) << 13;
  vt::Train t;
  t.mark(3 * kOrtekT);
  t.biphase((v << 1) | 1, 18, vt::kLsbFirst, kOrtekT, false);
  return t;
}

vt::Train sequence(std::initializer_list<vt::Train> frames) {
  return vt::sequence(frames, kGap);
}

using vt::Scan;

// The held-frame counters live across calls; any report of the test clears
// them, so every test starts from the same state.
class TDCTest : public ::testing::Test {
 protected:
  void SetUp() override { vt::decodeOnce(tdc(kTdc38T, 1, 1, 1), 38000); }
};

}  // namespace

TEST_F(TDCTest, TdcNamedByHalfBit) {
  struct {
    int T;
    const char* name;
  } cases[] = {{kTdc56T, "TDC-56"}, {kTdc38T, "TDC-38"}};
  for (const auto& c : cases) {
    auto d = vt::decodeOnce(tdc(c.T, 3, 5, 17), 38000);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{c.name});
    EXPECT_EQ(d[0].device, 3);
    EXPECT_EQ(d[0].subDevice, 5);
    EXPECT_EQ(d[0].obc, 17);
    EXPECT_EQ(d[0].hex[0], 34);
    EXPECT_EQ(d[0].hex[1], -1);
    EXPECT_EQ(d[0].misc, "no repeat");
  }
}

TEST_F(TDCTest, TdcRepeatsAreCopies) {
  auto d = vt::decodeOnce(
      sequence({tdc(kTdc38T, 31, 0, 127), tdc(kTdc38T, 31, 0, 127),
                tdc(kTdc38T, 31, 0, 127)}),
      38000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"TDC-38"});
  EXPECT_EQ(d[0].device, 31);
  EXPECT_EQ(d[0].obc, 127);
  EXPECT_EQ(d[0].misc, "+ 2 copies");
}

TEST_F(TDCTest, WrongLengthIsRejected) {
  for (int bits : {16, 18}) {
    auto d = vt::decodeOnce(tdc(kTdc38T, 3, 5, 17, bits), 38000);
    EXPECT_EQ(vt::find(d, "TDC-38"), nullptr) << bits;
  }
}

TEST_F(TDCTest, LoneOrtekFrameIsAStartFrame) {
  for (Position pos : {kStart, kMiddle, kEnd}) {
    auto d = vt::decodeOnce(ortek(5, pos, 12), 38000);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{"OrtekMCE"}) << pos;
    EXPECT_EQ(d[0].device, 5);
    EXPECT_EQ(d[0].subDevice, -1);
    EXPECT_EQ(d[0].obc, 12);
    EXPECT_EQ(d[0].hex[0], 252 - 0x30);  // 12 bit-reversed over 8 bits
    EXPECT_EQ(d[0].misc, "no repeat: only start frame");
  }
  Scan scan(ortek(5, kEnd, 12), 38000);
  EXPECT_EQ(scan.s->out.frameKind, kKindSingle);
  EXPECT_EQ(scan.s->out.nextKind, kKindRepeatsEnd);
  EXPECT_EQ(scan.s->nFrames, 0);
}

TEST_F(TDCTest, OrtekFieldsAreInverted) {
  auto d = vt::decodeOnce(ortek(31, kStart, 63), 38000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"OrtekMCE"});
  EXPECT_EQ(d[0].device, 31);  // raw device bits 0
  EXPECT_EQ(d[0].obc, 63);     // raw OBC bits 0
  EXPECT_EQ(d[0].hex[0], 0);
}

TEST_F(TDCTest, OrtekWithWrongCountIsRejected) {
  for (int fix : {1, -1}) {
    auto d = vt::decodeOnce(ortek(5, kStart, 12, fix), 38000);
    EXPECT_EQ(vt::find(d, "OrtekMCE"), nullptr) << fix;
  }
}

// A sequence is held frame by frame and reported with its last frame; the
// remark and frame kinds tell which frames were seen.
TEST_F(TDCTest, OrtekSequences) {
  struct {
    std::vector<Position> frames;
    const char* misc;
    FrameKind kind, next;
  } cases[] = {
      {{kStart, kEnd}, "+ 1 copy", kKindStartRepeatsEnd, kKindUnset},
      {{kStart, kMiddle, kMiddle, kEnd},
       "+ 3 copies",
       kKindStartRepeatsEnd,
       kKindUnset},
      {{kStart, kMiddle},
       "+ 1 copy: no end frame",
       kKindStartRepeats,
       kKindSingle},
      {{kMiddle, kEnd},
       "+ 1 copy: no start frame",
       kKindRepeatsEnd,
       kKindCopies},
      {{kMiddle, kMiddle},
       "+ 1 copy: no start and end frames",
       kKindCopies,
       kKindLeadInOnce},
      {{kMiddle, kMiddle, kMiddle},
       "+ 2 copies: no start and end frames",
       kKindCopies,
       kKindLeadInOnce},
  };
  for (const auto& c : cases) {
    vt::Train t;
    for (Position p : c.frames) t.append(ortek(7, p, 40)).space(kGap);
    auto d = vt::decodeOnce(t, 38000);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{"OrtekMCE"}) << c.misc;
    EXPECT_EQ(d[0].device, 7);
    EXPECT_EQ(d[0].obc, 40);
    EXPECT_EQ(d[0].misc, c.misc);

    Scan scan(t, 38000);
    EXPECT_EQ(scan.s->out.frameKind, c.kind) << c.misc;
    EXPECT_EQ(scan.s->out.nextKind, c.next) << c.misc;
    EXPECT_EQ(scan.s->nFrames, static_cast<int>(c.frames.size()) - 1);
    // Dated from the first held frame, reported at the last one.
    EXPECT_EQ(scan.s->zContext[0] & 0xFFFFF, 0);
    unsigned last = 0;
    for (size_t k = 0; k + 1 < c.frames.size(); ++k)
      last += ortek(7, c.frames[k], 40).bursts();
    EXPECT_EQ(scan.context[0] & 0xFFFFF, last);
  }
}

// End frames do not pair, so each is reported; the second is a copy of the
// first and counted as one.
TEST_F(TDCTest, RepeatedLoneOrtekFramesAreCopies) {
  auto d =
      vt::decodeOnce(sequence({ortek(7, kEnd, 40), ortek(7, kEnd, 40)}), 38000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"OrtekMCE"});
  EXPECT_EQ(d[0].misc, "+ 1 copy: only start frame");
}

TEST_F(TDCTest, OrtekFramesOfOtherKeysDoNotPair) {
  // An end frame cannot start a pair, and frames of different keys do not
  // pair: each frame is a decoding of its own.
  struct {
    vt::Train t;
  } cases[] = {
      {sequence({ortek(7, kEnd, 40), ortek(7, kEnd, 40)})},
      {sequence({ortek(7, kStart, 40), ortek(7, kEnd, 41)})},
      {sequence({ortek(7, kStart, 40), ortek(6, kEnd, 40)})},
  };
  for (const auto& c : cases) {
    auto d = vt::decodeOnce(c.t, 38000);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].protocol, "OrtekMCE");
    EXPECT_EQ(d[0].misc.find("only start frame") != std::string::npos, true)
        << d[0].misc;
  }
}

// OrtekMCE claims the strongest preemption over its frame, also over a
// frame it holds (the snapshot shows the level the held frame set).
TEST_F(TDCTest, OrtekFramesClaimPreemptionEvenWhenHeld) {
  vt::Train start = ortek(7, kStart, 40), end = ortek(7, kEnd, 40);
  Scan scan(sequence({start, end}), 38000);
  EXPECT_STREQ(scan.protocol, "OrtekMCE");
  EXPECT_EQ((scan.s->zContext[1] >> 8) & 0xFF, 3);
  EXPECT_EQ(static_cast<unsigned>(scan.s->zContext[0]) >> 20,
            static_cast<unsigned>(start.bursts()));
  EXPECT_EQ((scan.context[1] >> 8) & 0xFF, 3u);
  EXPECT_EQ(scan.context[0] >> 20, static_cast<unsigned>(end.bursts()));
}

// The look at the following frame stops at the end of the stored
// durations, whatever they hold (checked under the sanitizers).
TEST_F(TDCTest, SecondFrameLookStaysInsideTheSignal) {
  std::vector<int> all =
      sequence({ortek(7, kStart, 40), ortek(7, kEnd, 40)}).durations();
  int bursts = static_cast<int>(all.size() / 2);
  for (int cut = 2; cut <= bursts; ++cut) {
    for (int repeat = 0; repeat <= 2 && cut + repeat <= bursts; ++repeat) {
      std::vector<int> d(all.begin(), all.begin() + 2 * (cut + repeat));
      vt::decodeAll(d, 38000, cut, repeat);
    }
  }
  for (int hostile : {0, -480, 1 << 30}) {
    std::vector<int> d = all;
    for (size_t i = d.size() / 2; i < d.size(); ++i) d[i] = hostile;
    vt::decodeAll(d, 38000, bursts, 0);
    vt::decodeAll(d, 38000, bursts - 1, 1);
  }
  SUCCEED();
}

VT_SAMPLE(kTestTDC, "TDC-38", 38000, [] { return tdc(kTdc38T, 3, 5, 17); });

// The stepper's windows for TDC-38's half-bit of 315 us, one duration of a
// frame changed to just inside and just outside each: a double from 1.5T
// to 2.5T (472.5 .. 787.5 us), a first half of 0.5T to 1.5T, a second half
// of 0.5T to 1.5T.
TEST_F(TDCTest, StepperWindowEdges) {
  struct Case {
    int index, us;
    bool decodes;
  };
  const Case cases[] = {
      {4, 473, true}, {4, 472, false},  // a double from 1.5T
      {4, 787, true}, {4, 788, false},  // to 2.5T
      {2, 158, true}, {2, 157, false},  // a first half from 0.5T
      {2, 472, true}, {2, 473, false},  // to 1.5T
      {3, 158, true}, {3, 157, false},  // a second half from 0.5T
      {3, 472, true}, {3, 473, false},  // to 1.5T
  };
  const std::vector<int> clean = tdc(kTdc38T, 5, 10, 0x55).durations(kGap);
  ASSERT_EQ(clean[2], kTdc38T);
  ASSERT_EQ(clean[3], kTdc38T);
  ASSERT_EQ(clean[4], 2 * kTdc38T);
  for (const Case& c : cases) {
    std::vector<int> d = clean;
    d[c.index] = c.us;
    auto r = vt::decodeAll(d, 38000, static_cast<int>(d.size() / 2), 0);
    const vt::Decoding* x = vt::find(r, "TDC-38");
    EXPECT_EQ(x != nullptr, c.decodes) << c.index << " " << c.us;
    if (x) {
      EXPECT_EQ(x->obc, 0x55) << c.index << " " << c.us;
    }
  }
}
