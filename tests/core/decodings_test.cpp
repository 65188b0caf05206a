// SPDX-License-Identifier: GPL-2.0-or-later
// The decoding API over a stand-in entry: the call-until-empty loop and its
// limit, the option inputs of every call, the text room and the durations
// the entry is given.
#include "decodings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The stand-in reports `reports` decodings named "D<n>", then none; it
// records what each call was given.
struct Script {
  int reports = 0;
  int calls = 0;
  std::vector<int> devices, bursts;
  bool fillMisc = false;  // writes kTextRoom + 1 characters, no terminator
} script;

void standIn(unsigned* context, int* bursts, int, int once, int repeat,
             char* protocol, int* device, int*, int* obc, int*, char* misc,
             char*) {
  script.devices.push_back(*device);
  script.bursts.assign(bursts, bursts + 2 * (once + repeat));
  context[0] += 1;
  protocol[0] = 0;
  if (script.calls++ >= script.reports) return;
  std::snprintf(protocol, vespin::kTextRoom + 1, "D%d", script.calls);
  *device = 7;
  *obc = script.calls;
  if (script.fillMisc) std::memset(misc, 'm', vespin::kTextRoom + 1);
}

void reset(int reports) {
  script = Script();
  script.reports = reports;
}

}  // namespace

TEST(DecodingApi, CallsUntilTheNameComesBackEmpty) {
  reset(3);
  auto d = vespin::decodeAll({1, 2, 3, 4}, 38000, 2, 0, {}, standIn);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[2].protocol, "D3");
  EXPECT_EQ(d[2].obc, 3);
  EXPECT_EQ(script.calls, 4);
}

// Just inside the limit the empty call is made; at the limit it is not,
// unless the call after the limit is asked for, which tells whether the
// limit cut a decoding off.
TEST(DecodingApi, StopsAtTheLimit) {
  struct Case {
    int reports, limit;
    bool callAfter;
    size_t decodings;
    int calls;
    bool limited;
  };
  for (Case c :
       {Case{9, 10, false, 9, 10, false}, Case{10, 10, false, 10, 10, false},
        Case{11, 10, false, 10, 10, false}, Case{1, 0, false, 0, 0, false},
        Case{9, 10, true, 9, 10, false}, Case{10, 10, true, 10, 11, false},
        Case{11, 10, true, 10, 11, true}, Case{1, 0, true, 0, 1, true},
        Case{0, 0, true, 0, 1, false}}) {
    reset(c.reports);
    bool limited = !c.limited;
    auto d = vespin::decodeAll({1, 2, 3, 4}, 0, 2, 0, {c.limit, c.callAfter},
                               standIn, &limited);
    const std::string what = std::to_string(c.reports) + "/" +
                             std::to_string(c.limit) +
                             (c.callAfter ? " and one" : "");
    EXPECT_EQ(d.size(), c.decodings) << what;
    EXPECT_EQ(script.calls, c.calls) << what;
    EXPECT_EQ(limited, c.limited) << what;
  }
}

// decodeAll on calls set up by the caller: its options and starting context
// enter the first call, and the loop goes on from where next() left it.
TEST(DecodingApi, DecodesTheRestOfPreparedCalls) {
  reset(3);
  vespin::DecodingCalls calls({1, 2, 3, 4}, 0, 2, 0, standIn);
  calls.setOptions(-3, -1);
  calls.context()[0] = 40;
  vespin::Decoding first;
  ASSERT_TRUE(calls.next(first));
  auto rest = vespin::decodeAll(calls);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].protocol, "D2");
  EXPECT_EQ(script.devices, (std::vector<int>{-3, -3, -3, -3}));
  EXPECT_EQ(calls.context()[0], 44u);
}

TEST(DecodingApi, OptionsEnterEveryCallAndTheContextCarriesOver) {
  reset(2);
  vespin::DecodingCalls calls({1, 2, 3, 4}, 0, 2, 0, standIn);
  calls.setOptions(-5, -1);
  vespin::Decoding d;
  EXPECT_TRUE(calls.next(d));
  EXPECT_EQ(d.device, 7);
  EXPECT_TRUE(calls.next(d));
  EXPECT_FALSE(calls.next(d));
  EXPECT_EQ(script.devices, (std::vector<int>{-5, -5, -5}));
  EXPECT_EQ(calls.context()[0], 3u);
}

TEST(DecodingApi, MissingDurationsAreZero) {
  reset(0);
  vespin::DecodingCalls calls({1, 2, 3}, 0, 2, 1, standIn);
  vespin::Decoding d;
  EXPECT_FALSE(calls.next(d));
  EXPECT_EQ(script.bursts, (std::vector<int>{1, 2, 3, 0, 0, 0}));
}

TEST(DecodingApi, ATextFilledToTheBrimIsCutAtTheRoom) {
  reset(1);
  script.fillMisc = true;
  auto d = vespin::decodeAll({1, 2, 3, 4}, 0, 2, 0, {}, standIn);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].misc, std::string(vespin::kTextRoom, 'm'));
}
