// The memo of the finishing step's last look-ahead: the next call with the
// same signal and context is answered from it. It may only ever save work:
// every registered sample and a few thousand hostile signals are decoded
// through Vespin with the memo on and off, and every output and context
// word of every call must agree. Then the cases in which the memo must not
// answer.
#include "core/rescan_memo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/signal.h"
#include "support/decode_inputs.h"
#include "support/signal_builder.h"
#include "vespin.h"

using namespace vespin;

namespace {

void callVespinWithoutMemo(unsigned* context, int* bursts, const vt::Input& in,
                           vt::CallOutputs& out) {
  rescan::setEnabled(false);
  vt::callVespin(context, bursts, in, out);
}

void expectSameDecodings(const std::vector<vt::Input>& inputs) {
  std::string memo = vt::decodeAllInChild(inputs, vt::callVespin);
  std::string scans = vt::decodeAllInChild(inputs, callVespinWithoutMemo);
  ASSERT_GT(memo.size(), inputs.size());
  vt::expectSameLines(memo, scans);
}

TEST(RescanMemo, ChangesNoDecodingOfTheSamples) {
  expectSameDecodings(vt::sampleInputs());
}

TEST(RescanMemo, ChangesNoDecodingOfHostileSignals) {
  expectSameDecodings(vt::hostileInputs());
}

// One call's outputs, and the texts filled with a mark so that a call that
// leaves them alone shows.
struct Call {
  char protocol[256], misc[256], error[256];
  int device = -1, subDevice = -1, obc = -1, hex[4] = {-1, -1, -1, -1};
  Call() {
    std::strcpy(protocol, "untouched");
    std::strcpy(misc, "untouched");
    std::strcpy(error, "untouched");
  }
  void run(unsigned* context, std::vector<int>& bursts, int freq) {
    Vespin(context, bursts.data(), freq, static_cast<int>(bursts.size() / 2), 0,
           protocol, &device, &subDevice, &obc, hex, misc, error);
  }
};

// A single NEC frame: the first call decodes it, the next finds nothing.
std::vector<int> necFrame() {
  vt::Train t;
  t.pair(9000, 4500)
      .pulseDistance(0xF708FB04u, 32, vt::kLsbFirst, 560, 560, 1690)
      .mark(560)
      .space(40000);
  return t.durations();
}

TEST(RescanMemo, AnswersTheCallAfterADecodingLikeAScan) {
  std::vector<int> bursts = necFrame();
  unsigned memo[2] = {0, 0}, scan[2] = {0, 0};
  Call first;
  first.run(memo, bursts, 38000);
  ASSERT_STREQ(first.protocol, "NEC");
  Call fromMemo, fromScan;
  fromMemo.run(memo, bursts, 38000);
  rescan::setEnabled(false);
  Call again;
  again.run(scan, bursts, 38000);
  fromScan.run(scan, bursts, 38000);
  rescan::setEnabled(true);
  EXPECT_STREQ(fromMemo.protocol, "");
  EXPECT_STREQ(fromMemo.protocol, fromScan.protocol);
  EXPECT_STREQ(fromMemo.misc, fromScan.misc);
  EXPECT_STREQ(fromMemo.error, fromScan.error);
  EXPECT_EQ(fromMemo.device, fromScan.device);
  EXPECT_EQ(fromMemo.subDevice, fromScan.subDevice);
  EXPECT_EQ(fromMemo.obc, fromScan.obc);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(fromMemo.hex[k], fromScan.hex[k]);
  EXPECT_EQ(memo[0], scan[0]);
  EXPECT_EQ(memo[1], scan[1]);
}

TEST(RescanMemo, AnswersOnlyTheSameSignalAndContextOnce) {
  // After the decoding the memo holds the next call's answer; any change of
  // the signal, the context or the options, or a write of the tests' static
  // state in between, and the call is scanned instead.
  struct Case {
    const char* what;
    int freq, firstOn, device;
    unsigned contextXor;
    bool staticWrite, asked;
  } cases[] = {
      {"the same call", 38000, 9000, -1, 0, false, true},
      {"other durations", 38000, 9100, -1, 0, false, false},
      {"other carrier", 36000, 9000, -1, 0, false, false},
      {"other context", 38000, 9000, -1, 1, false, false},
      {"an option", 38000, 9000, -2, 0, false, false},
      {"a static write", 38000, 9000, -1, 0, true, false},
  };
  for (const Case& c : cases) {
    std::vector<int> bursts = necFrame();
    unsigned context[2] = {0, 0};
    Call first;
    first.run(context, bursts, 38000);
    ASSERT_STREQ(first.protocol, "NEC") << c.what;
    bursts[0] = c.firstOn;
    context[0] ^= c.contextXor;
    if (c.staticWrite) rescan::noteStaticWrite();
    Call next;
    next.device = c.device;
    const int count = static_cast<int>(bursts.size() / 2);
    EXPECT_EQ(rescan::answer(context, bursts.data(), c.freq, count, 0,
                             next.protocol, &next.device, &next.subDevice,
                             &next.obc, next.hex, next.misc, next.error),
              c.asked)
        << c.what;
    // A memo answers one call at most.
    if (c.asked) {
      EXPECT_FALSE(rescan::answer(context, bursts.data(), c.freq, count, 0,
                                  next.protocol, &next.device, &next.subDevice,
                                  &next.obc, next.hex, next.misc, next.error))
          << c.what;
    }
  }
}

TEST(RescanMemo, KeepsOnlyALookAheadThatStandsForANewCall) {
  // A look-ahead on a Signal that found nothing is kept unless something
  // it read may differ in a new call's scan.
  struct Case {
    const char* what;
    int device;
    bool fakeTable, pairFlag, frameCountRead, staticWrite, found, kept;
  } cases[] = {
      {"a plain look-ahead", -1, false, false, false, false, false, true},
      {"a device option", -3, false, false, false, false, false, false},
      {"another test table", -1, true, false, false, false, false, false},
      {"an Amino pair flag", -1, false, true, false, false, false, false},
      {"the frame count read", -1, false, false, true, false, false, false},
      {"a static write", -1, false, false, false, true, false, false},
      {"a decoding found", -1, false, false, false, false, true, false},
  };
  static const Signal::TestFn otherTable[Signal::kTests] = {};
  for (const Case& c : cases) {
    std::vector<int> bursts = necFrame();
    unsigned context[2] = {0, 0};
    Call call;
    call.device = c.device;
    Signal s(context, bursts.data(), 38000, static_cast<int>(bursts.size() / 2),
             0, call.protocol, &call.device, &call.subDevice, &call.obc,
             call.hex, call.misc, call.error);
    if (c.fakeTable) s.pFuncs = otherTable;
    if (c.pairFlag) s.aminoPair = 1;
    call.protocol[0] = call.error[0] = 0;
    rescan::LookAhead look(s);
    if (c.frameCountRead) s.frameCountRead = true;
    if (c.staticWrite) rescan::noteStaticWrite();
    if (c.found) std::strcpy(call.protocol, "NEC");
    look.keepIfEmpty();
    EXPECT_EQ(rescan::holding(), c.kept) << c.what;
  }
}

}  // namespace
