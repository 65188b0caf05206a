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

constexpr int kCanalSatT = 250;  // half-bit, us
constexpr int kAminoT = 270;
constexpr int kZaptorT = 330;
constexpr int kGap = 40000;  // off between frames, us

// CanalSat: start bit, device 7, sub-device 6, flag, a zero bit, OBC 7, most
// significant first; a 1 is sent as mark then space.
vt::Train canalSat(int device, int sub, int flag, int obc, int zero = 0) {
  uint64_t v = (1u << 22) | (device << 15) | (sub << 9) | (flag << 8) |
               (zero << 7) | obc;
  vt::Train t;
  t.biphase(v, 23, vt::kMsbFirst, kCanalSatT, false);
  return t;
}

// The low nibble of an Amino/Zaptor word: the sum of the seven above it.
uint32_t withChecksum(uint32_t w) {
  uint32_t sum = 0;
  for (int k = 1; k < 8; ++k) sum += (w >> (4 * k)) & 15;
  return (w & ~15u) | (sum & 15);
}

// Amino word: device 4, a one, start flag, two ones, sub-device 8, OBC 8,
// E 4, checksum 4.
uint32_t aminoWord(int device, bool start, int sub, int obc, int e = 15) {
  return withChecksum((device << 28) | (1u << 27) | (start ? 1u << 26 : 0) |
                      (3u << 24) | (sub << 16) | (obc << 8) | (e << 4));
}

// Zaptor word: device 8, end flag, sub-device 7, OBC 8, E 4, checksum 4.
uint32_t zaptorWord(int device, bool end, int sub, int obc, int e = 5) {
  return withChecksum((device << 24) | (end ? 1u << 23 : 0) | (sub << 16) |
                      (obc << 8) | (e << 4));
}

// Leader (mark, space, mark in units T), then the 32 bits.
vt::Train leaderFrame(uint32_t w, int T, int mark1, int space1, int mark2) {
  vt::Train t;
  t.mark(mark1 * T).space(space1 * T).mark(mark2 * T);
  t.biphase(w, 32, vt::kMsbFirst, T, false);
  return t;
}
vt::Train amino(uint32_t w, int T = kAminoT) {
  return leaderFrame(w, T, 7, 6, 3);
}
vt::Train zaptor(uint32_t w, int T = kZaptorT) {
  return leaderFrame(w, T, 8, 6, 2);
}

// Frames one after the other, each followed by the inter-frame gap.
vt::Train sequence(std::initializer_list<vt::Train> frames) {
  return vt::sequence(frames, kGap);
}

using vt::Scan;

// The held-frame counters live across calls; a lone frame's report clears
// them, so every test starts from the same state.
class CanalSatTest : public ::testing::Test {
 protected:
  void SetUp() override { vt::decodeOnce(canalSat(1, 1, 0, 1), 56000); }
};

}  // namespace

TEST_F(CanalSatTest, LoneFrameHasNoStartFrame) {
  auto d = vt::decodeOnce(canalSat(21, 42, 0, 53), 56000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"CanalSat"});
  EXPECT_EQ(d[0].device, 21);
  EXPECT_EQ(d[0].subDevice, 42);
  EXPECT_EQ(d[0].obc, 53);
  EXPECT_EQ(d[0].hex[0], 106);
  EXPECT_EQ(d[0].hex[1], -1);
  EXPECT_EQ(d[0].misc, "no repeat: no start frame");

  Scan scan(canalSat(21, 42, 0, 53), 56000);
  EXPECT_STREQ(scan.protocol, "CanalSat");
  EXPECT_EQ(scan.s->out.frameKind, kKindCopies);
  EXPECT_EQ(scan.s->out.nextKind, kKindCopies);
  EXPECT_EQ(scan.s->nFrames, 0);
}

TEST_F(CanalSatTest, StartAndEndFrameAreOneDecoding) {
  vt::Train t = sequence({canalSat(21, 42, 0, 53), canalSat(21, 42, 1, 53)});
  auto d = vt::decodeOnce(t, 56000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"CanalSat"});
  EXPECT_EQ(d[0].device, 21);
  EXPECT_EQ(d[0].subDevice, 42);
  EXPECT_EQ(d[0].obc, 53);
  EXPECT_EQ(d[0].hex[0], 106);
  EXPECT_EQ(d[0].misc, "+ 1 copy");

  // The pair is held at the start frame and reported with the end frame,
  // dated from the start frame.
  Scan scan(t, 56000);
  EXPECT_STREQ(scan.protocol, "CanalSat");
  EXPECT_STREQ(scan.misc, "");
  EXPECT_EQ(scan.s->out.frameKind, kKindStartRepeats);
  EXPECT_EQ(scan.s->nFrames, 1);
  EXPECT_EQ(scan.s->zContext[0] & 0xFFFFF, 0);
  EXPECT_EQ(scan.context[0] & 0xFFFFF, canalSat(21, 42, 0, 53).bursts());
}

TEST_F(CanalSatTest, HeldKeyPairsEveryRepeatWithEqualFlags) {
  vt::Train t = sequence(
      {canalSat(5, 6, 0, 7), canalSat(5, 6, 1, 7), canalSat(5, 6, 1, 7)});
  auto d = vt::decodeOnce(t, 56000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"CanalSat"});
  EXPECT_EQ(d[0].obc, 7);
  EXPECT_EQ(d[0].misc, "+ 2 copies");
  Scan scan(t, 56000);
  EXPECT_EQ(scan.s->out.frameKind, kKindStartRepeats);
  EXPECT_EQ(scan.s->nFrames, 2);
}

TEST_F(CanalSatTest, EqualFlagsBeforeAnyPairAreSeparateFrames) {
  vt::Train t = sequence({canalSat(5, 6, 1, 7), canalSat(5, 6, 1, 7)});
  auto d = vt::decodeOnce(t, 56000);
  // The second frame is an exact repeat and is counted as a copy.
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"CanalSat"});
  EXPECT_EQ(d[0].misc, "+ 1 copy: no start frame");

  // Frames that differ in more than the flag are no pair either.
  t = sequence({canalSat(5, 6, 0, 7), canalSat(5, 6, 1, 8)});
  d = vt::decodeOnce(t, 56000);
  ASSERT_EQ(vt::names(d), (std::vector<std::string>{"CanalSat", "CanalSat"}));
  EXPECT_EQ(d[0].obc, 7);
  EXPECT_EQ(d[1].obc, 8);
  EXPECT_EQ(d[0].misc, "no repeat: no start frame");
  EXPECT_EQ(d[1].misc, "no repeat: no start frame");
}

TEST_F(CanalSatTest, FrameWithBit15SetIsRejected) {
  auto d = vt::decodeOnce(canalSat(21, 42, 0, 53, 1), 56000);
  EXPECT_EQ(vt::find(d, "CanalSat"), nullptr);
}

// A pair whose end frame is never accepted alone (a short gap after it)
// stays held, and the next CanalSat report, even in a later call, carries
// it.
TEST_F(CanalSatTest, HeldPairCarriesIntoTheNextCall) {
  vt::Train t = sequence({canalSat(21, 42, 0, 53)});
  t.append(canalSat(21, 42, 1, 53)).space(5000).mark(kCanalSatT);
  EXPECT_EQ(vt::find(vt::decodeOnce(t, 56000), "CanalSat"), nullptr);

  auto d = vt::decodeOnce(canalSat(3, 4, 0, 5), 56000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"CanalSat"});
  EXPECT_EQ(d[0].obc, 5);
  EXPECT_EQ(d[0].misc, "+ 1 copy");

  // That report cleared the counters.
  d = vt::decodeOnce(canalSat(3, 4, 0, 5), 56000);
  EXPECT_EQ(d[0].misc, "no repeat: no start frame");
}

TEST_F(CanalSatTest, AminoStartFrameAlone) {
  struct {
    int e;
    const char* misc;
  } cases[] = {{15, "no repeat: no end frame"},
               {3, "no repeat: E = 3, no end frame"}};
  for (const auto& c : cases) {
    auto d = vt::decodeOnce(amino(aminoWord(9, true, 0x5A, 0xC3, c.e)), 38000);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{"Amino-36"}) << c.e;
    EXPECT_EQ(d[0].device, 9);
    EXPECT_EQ(d[0].subDevice, 0x5A);
    EXPECT_EQ(d[0].obc, 0xC3);
    EXPECT_EQ(d[0].hex[0], 0xC3);
    EXPECT_EQ(d[0].misc, c.misc);
  }
  Scan scan(amino(aminoWord(9, true, 0x5A, 0xC3)), 38000);
  EXPECT_EQ(scan.s->out.frameKind, kKindCopies);
  EXPECT_EQ(scan.s->out.nextKind, kKindSingle);
}

TEST_F(CanalSatTest, AminoEndFrameAlone) {
  auto d = vt::decodeOnce(amino(aminoWord(9, false, 0x5A, 0xC3, 3)), 38000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Amino-36"});
  EXPECT_EQ(d[0].misc, "no repeat: E = 3, no start frame");
  Scan scan(amino(aminoWord(9, false, 0x5A, 0xC3)), 38000);
  EXPECT_EQ(scan.s->out.frameKind, kKindCopies);
  EXPECT_EQ(scan.s->out.nextKind, kKindCopies);
}

TEST_F(CanalSatTest, AminoNameFollowsTheCarrier) {
  struct {
    int freq;
    const char* name;
  } cases[] = {{36000, "Amino-36"}, {46000, "Amino-36"}, {56000, "Amino-56"}};
  for (const auto& c : cases) {
    auto d = vt::decodeOnce(amino(aminoWord(2, true, 0, 0x40)), c.freq);
    EXPECT_EQ(vt::names(d), std::vector<std::string>{c.name}) << c.freq;
  }
}

TEST_F(CanalSatTest, AminoWithWrongChecksumIsRejected) {
  uint32_t w = aminoWord(9, true, 0x5A, 0xC3) ^ 1;
  auto d = vt::decodeOnce(amino(w), 38000);
  EXPECT_EQ(vt::find(d, "Amino-36"), nullptr);
  EXPECT_EQ(vt::find(d, "Zaptor-36"), nullptr);
}

TEST_F(CanalSatTest, AminoPairReportsTheStartWord) {
  for (int e : {15, 3}) {
    vt::Train t = sequence({amino(aminoWord(9, true, 0x5A, 0xC3, e)),
                            amino(aminoWord(9, false, 0x5A, 0xC3, e))});
    auto d = vt::decodeOnce(t, 56000);
    ASSERT_EQ(vt::names(d), std::vector<std::string>{"Amino-56"}) << e;
    EXPECT_EQ(d[0].device, 9);
    EXPECT_EQ(d[0].subDevice, 0x5A);
    EXPECT_EQ(d[0].obc, 0xC3);
    EXPECT_EQ(d[0].misc, e == 15 ? "+ 1 copy" : "+ 1 copy: E = 3");
  }
  Scan scan(sequence({amino(aminoWord(9, true, 0x5A, 0xC3)),
                      amino(aminoWord(9, false, 0x5A, 0xC3))}),
            56000);
  EXPECT_EQ(scan.s->aminoPair, 1);
  EXPECT_EQ(scan.s->out.frameKind, kKindStartRepeats);
  EXPECT_EQ(scan.s->nFrames, 1);
}

TEST_F(CanalSatTest, ZaptorPairReportsAtOnce) {
  vt::Train t = sequence({zaptor(zaptorWord(0x81, false, 0x33, 0x42)),
                          zaptor(zaptorWord(0x81, true, 0x33, 0x42))});
  auto d = vt::decodeOnce(t, 56000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Zaptor-56"});
  EXPECT_EQ(d[0].device, 0x81);
  EXPECT_EQ(d[0].subDevice, 0x33);
  EXPECT_EQ(d[0].obc, 0x42);
  EXPECT_EQ(d[0].hex[0], 0x42);
  // The end frame then reads as a copy of the pair, and is counted as one.
  EXPECT_EQ(d[0].misc, "+ 1 copy");

  Scan scan(t, 56000);
  EXPECT_EQ(scan.s->zaptorPair, 1);
  EXPECT_EQ(scan.s->out.frameKind, kKindRepeatsEnd);
  EXPECT_EQ(scan.s->nFrames, 0);
  EXPECT_EQ(scan.context[0] & 0xFFFFF, 0);
}

TEST_F(CanalSatTest, ZaptorRepeatedStartFramesAreHeld) {
  uint32_t w = zaptorWord(0x81, false, 0x33, 0x42, 7);
  vt::Train t = sequence({zaptor(w), zaptor(w)});
  auto d = vt::decodeOnce(t, 36000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Zaptor-36"});
  EXPECT_EQ(d[0].misc, "+ 1 copy: E = 7, no end frame");
  Scan scan(t, 36000);
  EXPECT_EQ(scan.s->out.frameKind, kKindCopies);
  EXPECT_EQ(scan.s->out.nextKind, kKindSingle);
  EXPECT_EQ(scan.s->nFrames, 1);
}

// Two start frames and the end frame: the first is held, the second pairs
// with the end frame, and the end frame is a copy of that pair.
TEST_F(CanalSatTest, ZaptorHeldStartFramesThenEndFrame) {
  vt::Train t = sequence({zaptor(zaptorWord(0x81, false, 0x33, 0x42)),
                          zaptor(zaptorWord(0x81, false, 0x33, 0x42)),
                          zaptor(zaptorWord(0x81, true, 0x33, 0x42))});
  auto d = vt::decodeOnce(t, 36000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Zaptor-36"});
  EXPECT_EQ(d[0].obc, 0x42);
  EXPECT_EQ(d[0].misc, "+ 2 copies");
}

TEST_F(CanalSatTest, ZaptorEndFrameAlone) {
  auto d = vt::decodeOnce(zaptor(zaptorWord(0x81, true, 0x33, 0x42)), 56000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Zaptor-56"});
  EXPECT_EQ(d[0].misc, "no repeat: no start frame");
  Scan scan(zaptor(zaptorWord(0x81, true, 0x33, 0x42)), 56000);
  EXPECT_EQ(scan.s->out.frameKind, kKindSingle);
  EXPECT_EQ(scan.s->out.nextKind, kKindStartRepeatsEnd);
}

// The E nibble overrides the timing: 5 is Zaptor's, 15 Amino's.
TEST_F(CanalSatTest, ENibbleChoosesTheVariant) {
  uint32_t w = zaptorWord(0x81, false, 0x33, 0x42);  // E = 5
  auto d = vt::decodeOnce(leaderFrame(w, kAminoT, 7, 6, 3), 36000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Zaptor-36"});
  EXPECT_EQ(d[0].device, 0x81);
  EXPECT_EQ(d[0].subDevice, 0x33);
  EXPECT_EQ(d[0].misc, "no repeat: no end frame");

  w = aminoWord(9, true, 0x5A, 0xC3);  // E = 15
  d = vt::decodeOnce(leaderFrame(w, kZaptorT, 8, 6, 2), 36000);
  ASSERT_EQ(vt::names(d), std::vector<std::string>{"Amino-36"});
  EXPECT_EQ(d[0].device, 9);
  EXPECT_EQ(d[0].subDevice, 0x5A);
  EXPECT_EQ(d[0].misc, "no repeat: no end frame");
}

// The Amino and Zaptor reports write misc only for a reportable E nibble
// and append their frame remark to whatever misc holds. A plain RC5 frame
// read under a level-3 preemption leaves its toggle remark there when it
// declines, and the report that follows in the same scan keeps it.
TEST_F(CanalSatTest, FrameRemarkFollowsTextLeftInMisc) {
  constexpr int kRc5Half = 889;  // us
  vt::Train rc5;  // start, field and toggle bits 1 1 0, device 5, command 53
  rc5.biphase((6u << 11) | (5u << 6) | 53u, 14, vt::kMsbFirst, kRc5Half, true);
  struct {
    vt::Train frame;
    const char* name;
    const char* misc;
  } cases[] = {
      {amino(aminoWord(9, true, 0x5A, 0xC3)), "Amino-36", "T=0, no end frame"},
      {zaptor(zaptorWord(0x81, true, 0x33, 0x42)), "Zaptor-36",
       "T=0, no start frame"},
      {amino(aminoWord(9, true, 0x5A, 0xC3, 3)), "Amino-36",
       "E = 3, no end frame"},
  };
  for (const auto& c : cases) {
    std::vector<int> d = sequence({rc5, c.frame}).durations();
    unsigned context[16] = {200u << 20, 3u << 8};  // level 3, 200 starts
    char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
    int device = -1, subDevice = -1, obc = -1, hex[4] = {-1, -1, -1, -1};
    Signal s(context, d.data(), 38000, static_cast<int>(d.size() / 2), 0,
             protocol, &device, &subDevice, &obc, hex, misc, error);
    s.scanFrames();
    EXPECT_STREQ(protocol, c.name);
    EXPECT_STREQ(misc, c.misc) << c.name;
  }
}

// The look at the following frame stops at the end of the stored
// durations, whatever they hold: cut pairs, hostile values, one-burst
// repeat parts (checked under the sanitizers).
TEST_F(CanalSatTest, SecondFrameLookStaysInsideTheSignal) {
  std::vector<vt::Train> pairs = {
      sequence({canalSat(21, 42, 0, 53), canalSat(21, 42, 1, 53)}),
      sequence({amino(aminoWord(9, true, 0x5A, 0xC3)),
                amino(aminoWord(9, false, 0x5A, 0xC3))}),
      sequence({zaptor(zaptorWord(0x81, false, 0x33, 0x42)),
                zaptor(zaptorWord(0x81, true, 0x33, 0x42))})};
  for (const auto& pair : pairs) {
    std::vector<int> all = pair.durations();
    int bursts = static_cast<int>(all.size() / 2);
    for (int cut = 2; cut <= bursts; ++cut) {
      for (int repeat = 0; repeat <= 2 && cut + repeat <= bursts; ++repeat) {
        std::vector<int> d(all.begin(), all.begin() + 2 * (cut + repeat));
        vt::decodeAll(d, 56000, cut, repeat);
      }
    }
    for (int hostile : {0, -250, 1 << 30}) {
      std::vector<int> d = all;
      for (size_t i = d.size() / 2; i < d.size(); ++i) d[i] = hostile;
      vt::decodeAll(d, 56000, bursts, 0);
      vt::decodeAll(d, 56000, bursts - 1, 1);
    }
  }
  SUCCEED();
}

VT_SAMPLE(kTestCanalSat, "CanalSat", 56000,
          [] { return canalSat(21, 42, 0, 53); });

// The stepper's windows, one duration of a lone Amino or Zaptor end frame
// changed to just inside and just outside each: the on after the leader
// gap, read with the leader windows (Amino's single from 2.4T below 3.5T,
// Zaptor's from 1.5T below 2.5T), and Amino's first bit after it with the
// bit windows (a second half of 0.5T to 1.5T, then a single below 1.5T).
TEST_F(CanalSatTest, StepperWindowEdges) {
  struct Case {
    bool isAmino;
    int index, us;
    bool decodes;
  };
  const Case cases[] = {
      {true, 2, 648, true},  {true, 2, 647, false},   // Amino from 2.4T
      {true, 2, 944, true},  {true, 2, 945, false},   // below 3.5T
      {false, 2, 495, true}, {false, 2, 494, false},  // Zaptor from 1.5T
      {false, 2, 824, true}, {false, 2, 825, false},  // below 2.5T
      {true, 3, 135, true},  {true, 3, 134, false},   // from 0.5T
      {true, 3, 405, true},  {true, 3, 406, false},   // to 1.5T
      {true, 4, 404, true},  {true, 4, 405, false},   // below 1.5T
  };
  const std::vector<int> aminoFrame =
      amino(aminoWord(3, false, 0x12, 0x34)).durations(kGap);
  const std::vector<int> zaptorFrame =
      zaptor(zaptorWord(0x21, false, 0x12, 0x34)).durations(kGap);
  ASSERT_EQ(aminoFrame[2], 3 * kAminoT);
  ASSERT_EQ(zaptorFrame[2], 2 * kZaptorT);
  for (const Case& c : cases) {
    std::vector<int> d = c.isAmino ? aminoFrame : zaptorFrame;
    d[c.index] = c.us;
    auto r = vt::decodeAll(d, 38000, static_cast<int>(d.size() / 2), 0);
    const vt::Decoding* x = vt::find(r, c.isAmino ? "Amino-36" : "Zaptor-36");
    EXPECT_EQ(x != nullptr, c.decodes)
        << c.isAmino << " " << c.index << " " << c.us;
    if (x) {
      EXPECT_EQ(x->obc, 0x34) << c.index << " " << c.us;
    }
  }
}
