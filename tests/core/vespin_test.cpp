// SPDX-License-Identifier: GPL-2.0-or-later
// The Vespin entry: calling rules, restarting, and memory safety of the
// scan, the finishing step and the primitives for any durations.
#include "vespin.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "core/fake_signal.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

TEST(Vespin, FewerThanTwoBurstsTouchNothing) {
  const struct {
    int single, repeat;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {-1, 3}, {3, -1}, {INT_MIN, 5}};
  for (const auto& c : cases) {
    unsigned context[2] = {7, 8};
    int bursts[8] = {9000, 4500, 560, 40000, 9000, 4500, 560, 40000};
    char protocol[256] = "keep", misc[256] = "keep", error[256] = "keep";
    int device = 1, subDevice = 2, obc = 3, hex[4] = {4, 5, 6, 7};
    Vespin(context, bursts, 38000, c.single, c.repeat, protocol, &device,
           &subDevice, &obc, hex, misc, error);
    EXPECT_STREQ(protocol, "keep") << c.single << "+" << c.repeat;
    EXPECT_STREQ(misc, "keep");
    EXPECT_STREQ(error, "keep");
    EXPECT_EQ(device, 1);
    EXPECT_EQ(subDevice, 2);
    EXPECT_EQ(obc, 3);
    EXPECT_EQ(hex[3], 7);
    EXPECT_EQ(context[0], 7u);
    EXPECT_EQ(context[1], 8u);
  }
}

TEST(Vespin, UnrecognisedSignalReportsNothing) {
  unsigned context[2] = {0, 0};
  int bursts[4] = {1, 1, 1, 1};
  char protocol[256] = "x", misc[256] = "x", error[256] = "x";
  int device = 1, subDevice = 2, obc = 3, hex[4] = {4, 5, 6, 7};
  Vespin(context, bursts, 38000, 2, 0, protocol, &device, &subDevice, &obc, hex,
         misc, error);
  EXPECT_STREQ(protocol, "");
  EXPECT_STREQ(misc, "");
  EXPECT_STREQ(error, "");
  EXPECT_EQ(device, -1);
  EXPECT_EQ(subDevice, -1);
  EXPECT_EQ(obc, -1);
  for (int h : hex) EXPECT_EQ(h, -1);
  EXPECT_EQ(context[0], 0u);
  EXPECT_EQ(context[1], 0u);
}

TEST(Vespin, ZeroContextRestartsTheSearch) {
  ft::FakeScript script;
  script.add(ft::at(0, 3, "P"));
  script.add(ft::at(3, 3, "Q"));
  auto first = ft::runFake(ft::startEverywhere(9), 9, 0, script);
  auto again = ft::runFake(ft::startEverywhere(9), 9, 0, script);
  EXPECT_EQ(vt::names(first), (std::vector<std::string>{"P", "Q"}));
  EXPECT_EQ(vt::names(again), vt::names(first));
}

TEST(Vespin, AfterTheLastDecodingCallsKeepReportingNothing) {
  ft::FakeScript script;
  script.add(ft::at(0, 3, "P"));
  ft::Call c;
  auto d = ft::startEverywhere(6);
  ft::callFake(c, d, 6, 0, script);
  EXPECT_STREQ(c.protocol, "P");
  for (int k = 0; k < 3; ++k) {
    ft::callFake(c, d, 6, 0, script);
    EXPECT_STREQ(c.protocol, "");
  }
}

TEST(Vespin, NecEndToEnd) {
  // 9000 + 4500 lead-in, device 4 / 251, command 8 / 247, stop pulse.
  vt::Train t;
  t.pair(9000, 4500)
      .pulseDistance(0xF708FB04u, 32, vt::kLsbFirst, 560, 560, 1690)
      .mark(560)
      .space(40000);
  vt::Train twice = t;
  twice.repeat(2);
  auto once = vt::decodeOnce(t, 38000);
  ASSERT_FALSE(once.empty());
  EXPECT_EQ(once[0].protocol, "NEC");
  EXPECT_EQ(once[0].device, 4);
  EXPECT_EQ(once[0].obc, 8);
  EXPECT_EQ(once[0].misc, "no repeat");
  auto copies = vt::decodeOnce(twice, 38000);
  ASSERT_FALSE(copies.empty());
  EXPECT_EQ(copies[0].protocol, "NEC2");
  EXPECT_EQ(copies[0].misc, "+ 1 copy");
}

// Durations a fuzzing caller might pass.
int anyDuration(std::mt19937& rng) {
  switch (rng() % 10) {
    case 0:
      return 0;
    case 1:
      return -static_cast<int>(rng() % 100000);
    case 2:
      return (rng() % 2) ? INT_MAX : INT_MIN;
    case 3:
      return static_cast<int>(rng() % 2000000000);
    default: {
      const int typical[] = {250,  300,  444,  500,   560,   600,   889,
                             900,  1000, 1200, 1690,  1778,  2250,  2400,
                             2666, 4500, 9000, 16000, 40000, 100000};
      return typical[rng() % 20] + static_cast<int>(rng() % 60) - 30;
    }
  }
}

struct Shape {
  int single, repeat, device, subDevice, extra;
};

Shape anyShape(std::mt19937& rng) {
  Shape s;
  s.single = static_cast<int>(rng() % 45);
  s.repeat = static_cast<int>(rng() % 14);
  if (s.single + s.repeat < 2) s.single = 2;
  s.device = (rng() % 4 == 0) ? -static_cast<int>(2 + rng() % 5) : -1;
  s.extra = (s.repeat > 0 && s.device < -1) ? -s.device : 0;
  s.subDevice = (rng() % 4 == 0) ? -static_cast<int>(3 + rng() % 7) : -1;
  return s;
}

// Every protocol test on hostile input: nothing may read or write outside
// the stored durations or the bit buffer (run under the sanitizers).
TEST(VespinRobustness, AnyDurationsAnyCounts) {
  std::mt19937 rng(20);
  for (int round = 0; round < 400; ++round) {
    const Shape sh = anyShape(rng);
    std::vector<int> d(2 * (sh.single + sh.repeat + sh.extra));
    for (int& x : d) x = anyDuration(rng);
    unsigned context[16] = {};
    for (int call = 0; call < 10; ++call) {
      char protocol[256] = {}, misc[256] = {}, error[256] = {};
      int device = sh.device, subDevice = sh.subDevice, obc = 0, hex[4];
      context[6] = 0;  // no per-burst carrier data
      Vespin(context, d.data(), 38000, sh.single, sh.repeat, protocol, &device,
             &subDevice, &obc, hex, misc, error);
      if (protocol[0] == 0) break;
      ASSERT_LT(std::strlen(protocol), 256u);
      ASSERT_LT(std::strlen(misc), 256u);
    }
  }
}

// Whatever windows a test sets, the primitives stay inside the store.
void probePrimitives(ft::FakeSignal& s, std::mt19937& rng) {
  auto any = [&](float scale) {
    return static_cast<float>(rng() % 4000) * scale / 1000 - scale / 4;
  };
  s.cleanup();
  PhaseWindows w;
  w.minHalf = any(500);
  w.maxLong = any(3000);
  w.minLong = any(1500);
  w.split = any(1500);
  s.split = w.split;  // the timed decoders below use it too
  w.minNext = any(500);
  w.maxNext = any(3000);
  w.maxDropout = any(500);
  s.nPhase = static_cast<int>(rng() % 2);
  for (int k = 0; k < 200 && s.pBit < s.pFrameEnd && s.phaseBit(w) == 1; ++k) {
  }
  s.cleanup();
  Phase2Windows w2;
  w2.min1T = any(500);
  w2.max1T = any(2000);
  w2.max2T = any(4000);
  w2.nom1T = any(1000);
  w2.nom2T = any(2000);
  w2.minSum1T = any(500);
  w2.maxSum1T = any(2000);
  w2.minSum2T = any(2000);
  w2.maxSum2T = any(4000);
  w2.nomSum1T = any(1000);
  w2.nomSum2T = any(2000);
  s.carry = any(500);
  s.nPhase = static_cast<int>(rng() % 3) - 1;
  for (int k = 0; k < 200 && s.pBit < s.pFrameEnd && s.phaseBit2(w2) != 0;
       ++k) {
  }
  s.cleanup();
  const float scale = 1 / (any(1000) + 300);
  RawRounding rounding;
  rounding.onBias = any(1);
  rounding.offBias = any(1);
  rounding.maxFrac = any(1);
  s.decodeRaw(static_cast<int>(rng() % 127), scale, rounding);
  s.cleanup();
  const int index = static_cast<int>(rng() % (2 * s.nFrameL + 10)) - 6;
  s.checkDecodeX(index, static_cast<int>(rng() % 129), any(1000), any(5000),
                 any(2000));
  s.cleanup();
  s.decodeX(static_cast<int>(rng() % 129));
  s.cleanup();
  s.decodeX2(static_cast<int>(rng() % 129));
  s.getMsb(static_cast<int>(rng() % 140) - 6, static_cast<int>(rng() % 33));
  s.getLsb(static_cast<int>(rng() % 140) - 6, static_cast<int>(rng() % 33));
  s.makeMsb();
  if (s.pFrame > s.pDuration) s.pLead1 = s.pFrame - 2;
  s.lead1Gap = any(50000);
  s.lead_in(any(1000), any(20000), any(10000), any(5000), any(1000));
}

TEST(VespinRobustness, PrimitivesOnEveryFrame) {
  std::mt19937 rng(21);
  for (int round = 0; round < 60; ++round) {
    const Shape sh = anyShape(rng);
    std::vector<int> d(2 * (sh.single + sh.repeat + sh.extra));
    for (int& x : d) x = anyDuration(rng);
    ft::FakeScript script;
    script.logVisits = false;
    script.everyCall = [&](ft::FakeSignal& s) {
      if (s.nDecoder % 9 == 0) probePrimitives(s, rng);
    };
    script.add(ft::at(1, 4, "P"));
    auto r = ft::runFake(d, sh.single, sh.repeat, script, sh.device,
                         sh.subDevice, 3);
    EXPECT_LE(r.size(), 3u);
  }
}

}  // namespace
