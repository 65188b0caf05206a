// SPDX-License-Identifier: GPL-2.0-or-later
// The decoder calls for one signal, against a stand-in for Vespin: the
// context reset, the arguments, the end of the list and its limit.
#include "decoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vespin_cli::CapturedSignal;
using vespin_cli::decodeSignal;

struct Call {
  unsigned context[2];
  std::vector<int> bursts;
  int freq, once, repeat, device, subDevice;
};

// What the stand-in saw and how many decodings it reports.
struct Fake {
  std::vector<Call> calls;
  int decodings = 0;
  bool fillTexts = false;  // write 256 characters without a terminator
};
Fake fake;

void fakeEntry(unsigned int* context, int* bursts, int freq, int once,
               int repeat, char* protocol, int* device, int* subDevice,
               int* obc, int* hex, char* misc, char* error) {
  Call c{{context[0], context[1]},
         std::vector<int>(bursts, bursts + 2 * (once + repeat)),
         freq,
         once,
         repeat,
         *device,
         *subDevice};
  fake.calls.push_back(c);
  int n = static_cast<int>(fake.calls.size());
  if (n > fake.decodings) return;
  context[0] = static_cast<unsigned>(n);  // resume after decoding n
  if (fake.fillTexts) {
    std::memset(protocol, 'P', 256);
    std::memset(misc, 'M', 256);
    std::memset(error, 'E', 256);
  } else {
    std::strcpy(protocol, ("P" + std::to_string(n)).c_str());
    std::strcpy(misc, "m");
  }
  *device = n;
  *subDevice = -1;
  *obc = 2 * n;
  hex[1] = 7;
}

CapturedSignal signal() {
  CapturedSignal s;
  s.freq = 36000;
  s.onceBursts = 1;
  s.repeatBursts = 1;
  s.durations = {900, 450, 560, 96000};
  return s;
}

class Decoding : public ::testing::Test {
 protected:
  void SetUp() override { fake = Fake(); }
};

}  // namespace

TEST_F(Decoding, CallsUntilTheNameIsEmpty) {
  fake.decodings = 2;
  auto d = decodeSignal(signal(), fakeEntry);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].protocol, "P1");
  EXPECT_EQ(d[1].protocol, "P2");
  EXPECT_EQ(d[1].device, 2);
  EXPECT_EQ(d[1].subDevice, -1);
  EXPECT_EQ(d[1].obc, 4);
  EXPECT_EQ(d[1].hex[0], -1);
  EXPECT_EQ(d[1].hex[1], 7);
  EXPECT_EQ(d[1].misc, "m");
  EXPECT_EQ(d[1].error, "");
  ASSERT_EQ(fake.calls.size(), 3u);
  for (const Call& c : fake.calls) {
    // No decoder option: device and sub-device enter as -1 every time.
    EXPECT_EQ(c.device, -1);
    EXPECT_EQ(c.subDevice, -1);
    EXPECT_EQ(c.freq, 36000);
    EXPECT_EQ(c.once, 1);
    EXPECT_EQ(c.repeat, 1);
    EXPECT_EQ(c.bursts, (std::vector<int>{900, 450, 560, 96000}));
  }
  // The context starts at zero and is then the decoder's.
  EXPECT_EQ(fake.calls[0].context[0], 0u);
  EXPECT_EQ(fake.calls[1].context[0], 1u);
  EXPECT_EQ(fake.calls[2].context[0], 2u);
}

TEST_F(Decoding, ContextIsResetForEachSignal) {
  fake.decodings = 1;
  decodeSignal(signal(), fakeEntry);
  decodeSignal(signal(), fakeEntry);
  // One decoding and the empty name, then the second signal's first call.
  ASSERT_EQ(fake.calls.size(), 3u);
  EXPECT_EQ(fake.calls[1].context[0], 1u);
  EXPECT_EQ(fake.calls[2].context[0], 0u);
  EXPECT_EQ(fake.calls[2].context[1], 0u);
}

TEST_F(Decoding, LimitGrowsWithTheSignalAndIsReported) {
  // Two bursts: ten decodings and one per burst.
  ASSERT_EQ(vespin_cli::decodingLimit(signal()), 12u);
  struct Case {
    int found;
    size_t kept;
    bool limited;
  } cases[] = {{12, 12, false}, {13, 12, true}, {1000, 12, true}};
  for (const Case& c : cases) {
    fake = Fake();
    fake.decodings = c.found;
    bool limited = !c.limited;
    EXPECT_EQ(decodeSignal(signal(), fakeEntry, &limited).size(), c.kept);
    EXPECT_EQ(limited, c.limited) << c.found;
    // One call beyond the limit tells whether something was left.
    EXPECT_EQ(fake.calls.size(), c.kept + 1) << c.found;
  }
}

TEST_F(Decoding, TextsFilledToTheBrimAreCut) {
  fake.decodings = 1;
  fake.fillTexts = true;
  auto d = decodeSignal(signal(), fakeEntry);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].protocol, std::string(255, 'P'));
  EXPECT_EQ(d[0].misc, std::string(255, 'M'));
  EXPECT_EQ(d[0].error, std::string(255, 'E'));
}

TEST(DecodingThroughVespin, TooFewBurstsIsNoDecoding) {
  CapturedSignal one;
  one.onceBursts = 1;
  one.durations = {560, 100000};
  EXPECT_TRUE(decodeSignal(one).empty());
  EXPECT_TRUE(decodeSignal(CapturedSignal{}).empty());
}

TEST(DecodingThroughVespin, LongCaptureIsDecodedToItsEnd) {
  // 24 presses of different NEC commands in one recording.
  CapturedSignal s;
  s.freq = 38000;
  for (int command = 0; command < 24; ++command) {
    s.durations.insert(s.durations.end(), {9000, 4500});
    const int bytes[] = {4, 0xFB, command, 0xFF - command};
    for (int byte : bytes)
      for (int bit = 0; bit < 8; ++bit)
        s.durations.insert(s.durations.end(),
                           {560, (byte >> bit) & 1 ? 1690 : 560});
    s.durations.insert(s.durations.end(), {560, 40000});
  }
  s.onceBursts = static_cast<int>(s.durations.size() / 2);
  bool limited = true;
  std::vector<vespin::Decoding> d = decodeSignal(s, &limited);
  ASSERT_EQ(d.size(), 24u);
  EXPECT_FALSE(limited);
  for (int command = 0; command < 24; ++command) {
    EXPECT_EQ(d[command].protocol, "NEC");
    EXPECT_EQ(d[command].obc, command);
  }
}
