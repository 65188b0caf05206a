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

#include "core/signal.h"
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

}  // namespace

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
