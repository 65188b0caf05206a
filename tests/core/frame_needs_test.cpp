// SPDX-License-Identifier: GPL-2.0-or-later
// The frame scan skips a test on a frame that lacks what the test declares
// it needs (Signal::FrameNeeds). That may only ever save calls: here every
// registered sample and a few thousand hostile signals are decoded twice,
// through the table Funcs (whose needs are used) and through a copy of it
// (whose tests the scan runs everywhere), and every output and context word
// must agree. Each run takes place in a child process of its own, so that
// both start from the same static state of the tests that keep some.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/needs_index.h"
#include "core/registry.h"
#include "core/signal.h"
#include "primitives/signal_over.h"
#include "support/decode_inputs.h"

using namespace vespin;

namespace {

// The table the next decodings run; each child process sets it first.
const Signal::TestFn* table = Signal::Funcs;

void callThroughTable(unsigned* context, int* bursts, int freq, int once,
                      int repeat, char* protocol, int* device, int* subDevice,
                      int* obc, int* hex, char* misc, char* error) {
  Signal s(context, bursts, freq, once, repeat, protocol, device, subDevice,
           obc, hex, misc, error);
  s.pFuncs = table;
  s.nextDecoding();
}

// The tests of Funcs in a table of their own: the scan has no needs for it.
const Signal::TestFn* tableWithoutNeeds() {
  static Signal::TestFn copy[Signal::kTests];
  std::copy(Signal::Funcs, Signal::Funcs + Signal::kTests, copy);
  return copy;
}

void expectSameDecodings(const std::vector<vt::Input>& inputs) {
  table = Signal::Funcs;
  std::string withNeeds = vt::decodeAllInChild(inputs, callThroughTable);
  table = tableWithoutNeeds();
  std::string everywhere = vt::decodeAllInChild(inputs, callThroughTable);
  table = Signal::Funcs;
  ASSERT_GT(withNeeds.size(), inputs.size());
  vt::expectSameLines(withNeeds, everywhere);
}

TEST(FrameNeeds, SkippingTestsChangesNoDecodingOfTheSamples) {
  expectSameDecodings(vt::sampleInputs());
}

TEST(FrameNeeds, SkippingTestsChangesNoDecodingOfHostileSignals) {
  expectSameDecodings(vt::hostileInputs());
}

TEST(FrameNeeds, EveryTestHasNeedsThatAllowSomeLength) {
  for (int k = 0; k < Signal::kTests; ++k) {
    ASSERT_NE(Signal::Needs[k], nullptr) << k;
    bool some = false;
    for (int L = 2; L <= 129 && !some; ++L)
      some = Signal::Needs[k]->allowsLength(L);
    EXPECT_TRUE(some) << k;
  }
}

// Needs of the first two bursts checked at a frame start: each threshold
// with a burst just inside and just outside it.
TEST(FrameNeeds, FirstBurstsBoundsAtTheStart) {
  struct Case {
    int test, on, off, second;
    bool lacks;
  } cases[] = {
      {kTestX10, 5000, 1328, 7000, true},  // below 6328.000000000001 us
      {kTestX10, 5000, 1329, 7000, false},
      {kTestX10, 8000, 2848, 7000, false},  // 10848 us at most
      {kTestX10, 8000, 2849, 7000, true},
      {kTestNokia, 500, 283, 500, false},  // lead-in of 783 us at most
      {kTestNokia, 500, 284, 500, true},
      {kTestNokia, 500, -600, 500, false},  // no lower bound
      // Second burst 0.66 of the lead-in at most, when that is above 0.
      {kTestDirecTV, 800, 200, 660, false},
      {kTestDirecTV, 800, 200, 661, true},
      {kTestDirecTV, 800, -800, 661, false},
      {kTestDirecTV, 800, 200, -661, false},  // no lower bound
      // Second burst 1.5 times the start burst at least.
      {kTestGXB, 800, 200, 1500, false},
      {kTestGXB, 800, 200, 1499, true},
      {kTestGXB, 800, -805, 0, false},
      {kTestGXB, 800, 200, -1500, true},
  };
  for (const Case& c : cases) {
    SignalOver s(
        {c.on, c.off, c.second / 2, c.second - c.second / 2, 500, 100000}, 3,
        0);
    s.frame(0, 3);
    s->leftGap = 1e9f;
    const unsigned m = NeedsIndex::get().lackingAtStart(*s);
    EXPECT_EQ((m >> c.test & 1) != 0, c.lacks)
        << c.test << " " << c.on << "+" << c.off << " " << c.second;
  }
}

// The longest burst within multiples of the first, checked at a frame end
// both test by test and for all tests at once.
TEST(FrameNeeds, LongestBurstPerFirstAtTheEnd) {
  struct Case {
    int test, length;
    float first, longest;
    bool lacks;
  } cases[] = {
      {kTestX10, 12, 8000, 10000, false},  // 5 / 4 of the first at most
      {kTestX10, 12, 8000, 10000.001f, true},
      {kTestSingleBurstSize, 16, 1000, 1300, false},  // 1.3 at most
      {kTestSingleBurstSize, 16, 1000, 1300.0001f, true},
      {kTestSingleBurstSize, 16, -1000, 0, true},
      {kTestGXB, 15, 1000, 1500, false},  // 1.5 at least
      {kTestGXB, 15, 1000, 1499.9999f, true},
      {kTestGXB, 15, -1000, 0, false},
  };
  const NeedsIndex& needs = NeedsIndex::get();
  for (const Case& c : cases) {
    const FrameEnd end{c.length,  0,         1e6f,  1e6f,   1e5f,
                       c.longest, c.longest, false, c.first};
    const unsigned bit = 1u << c.test;
    EXPECT_EQ(needs.lackingOf(bit, end) != 0, c.lacks)
        << c.test << " " << c.longest;
    EXPECT_EQ((needs.lacking(end, 0, bit) & bit) != 0, c.lacks)
        << c.test << " " << c.longest;
  }
}

// The gap test's own lasting need: no lead-in candidate in front of the
// start can qualify and the gap in front is not above T (twice the longest
// burst less the first, 1120 us here), checked with each bound just met
// and just missed.
TEST(FrameNeeds, GapLeadInsMissingForGood) {
  struct Case {
    std::vector<int> front;  // the bursts in front of the frame
    float longest;
    bool lacks;
  } cases[] = {
      // A first burst in front: a lead-in when longer than every burst.
      {{560, 1690}, 2250, true},
      {{561, 1690}, 2250, false},
      // Not a lead-in; the gap in front at T (8880 us) or above it.
      {{-5000, 8880}, 5000, true},
      {{-5000, 8881}, 5000, false},
      // A lead-in candidate whose own gap in front is at T or above it.
      {{560, 8880, 4000, 2000}, 5000, true},
      {{560, 8881, 4000, 2000}, 5000, false},
      // A frame at the first burst has no gap in front to go by.
      {{}, 5000, false},
  };
  for (const Case& c : cases) {
    std::vector<int> d = c.front;
    for (int k = 0; k < 8; ++k) d.insert(d.end(), {560, 560});
    d.insert(d.end(), {560, 100000});
    const int start = static_cast<int>(c.front.size()) / 2;
    SignalOver s(d, static_cast<int>(d.size()) / 2, 0);
    s.frame(start, 9);
    EXPECT_EQ(Signal::Needs[kTestGap]->ownCheck(*s, nullptr, c.longest),
              c.lacks)
        << c.front.size() << " " << (c.front.empty() ? 0 : c.front[1]);
  }
}

// The lasting needs of XX (the lead-in's off above every burst but the
// longest, the longest at most four times the shortest) and Somfy (a
// lead-in of 1.6 times the second longest burst), on a frame of a lead-in
// and three bursts of 1000 us, each bound just met and just missed.
TEST(FrameNeeds, LeadInsOfXXAndSomfyLackedForGood) {
  struct Case {
    int test, leadOn, leadOff;
    bool lacks;
  } cases[] = {
      {kTestXX, 100, 1001, false},  // the off above the second longest
      {kTestXX, 100, 1000, true},
      {kTestXX, 100, 3900, false},  // the longest four times the shortest
      {kTestXX, 101, 3900, true},
      {kTestSomfy, 100, 1500, false},  // 1.6 times the second longest
      {kTestSomfy, 100, 1499, true},
  };
  for (const Case& c : cases) {
    std::vector<int> d = {c.leadOn, c.leadOff};
    for (int k = 0; k < 3; ++k) d.insert(d.end(), {500, 500});
    d.insert(d.end(), {500, 100000});
    SignalOver s(d, static_cast<int>(d.size()) / 2, 0);
    s.frame(0, 5);
    const float* last = s->pFrame + 2 * 4;
    EXPECT_EQ(Signal::Needs[c.test]->ownCheck(*s, last, 0), c.lacks)
        << c.test << " " << c.leadOn << "+" << c.leadOff;
  }
}

// GXB's check of its start burst, which must be the single shortest of a
// frame of 15 bursts (a start burst and data bursts of 1500 us but one):
// a data burst as short as the start burst, or one just longer, and the
// frame whose bursts are all of 0 us, which the rest of the test decides.
TEST(FrameNeeds, GxbStartBurstTheSingleShortest) {
  struct Case {
    int startOn, startOff, otherOn, otherOff;
    bool lacks;
  } cases[] = {
      {500, 500, 500, 500, true},   // a data burst as short as the start
      {500, 500, 500, 501, false},  // just longer
      {500, 500, 400, 500, true},   // shorter
      {0, 0, 0, 0, false},          // every burst of 0 us
      {0, 0, 100, -200, true},      // one below the start burst of 0 us
  };
  for (const Case& c : cases) {
    std::vector<int> d = {c.startOn, c.startOff, c.otherOn, c.otherOff};
    for (int k = 0; k < 12; ++k)
      d.insert(d.end(), {c.startOn == 0 ? 0 : 500, c.startOn == 0 ? 0 : 1000});
    d.insert(d.end(), {500, 100000});
    SignalOver s(d, static_cast<int>(d.size()) / 2, 0);
    s.frame(0, 15);
    const float* last = s->pFrame + 2 * 14;
    EXPECT_EQ(Signal::Needs[kTestGXB]->ownCheck(*s, last, 0), c.lacks)
        << c.startOn << "+" << c.startOff << " " << c.otherOn << "+"
        << c.otherOff;
  }
}

// The table of the tests allowed at each frame length holds what each
// test's needs say of that length.
TEST(FrameNeeds, LengthTableAsTheNeedsSayIt) {
  const NeedsIndex& needs = NeedsIndex::get();
  for (int L = 0; L < NeedsIndex::kTabledLengths + 2; ++L)
    for (int k = 0; k < Signal::kTests; ++k)
      EXPECT_EQ((needs.allowedAt(L) >> k & 1) != 0,
                Signal::Needs[k]->allowsLength(L))
          << "length " << L << " test " << k;
}

}  // namespace
