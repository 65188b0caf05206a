// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "decoding.h"

using tavrel::decode_rendering;

namespace {

// A stand-in decoder that reports a fixed number of decodings per signal
// and records what each call was given.
struct Call {
  // Copied on entry, before the fake counts up, so it shows the state the loop handed over.
  unsigned context[2];
  std::vector<int> bursts;
  int freq, single, repeat;
  int device, subdevice, obc, hex[4];
  bool texts_zero;
};
// Grows over several decode_rendering calls within one test; SetUp empties it, since it outlives
// the fixture object.
std::vector<Call> calls;
int decodings_per_signal = 0;

// Looks at 255 bytes, the size the fake gives snprintf, so a text buffer must be at least that
// long. Leftovers behind an early terminator count as not zero.
bool all_zero(const char* text) {
  for (int i = 0; i < 255; ++i)
    if (text[i] != '\0') return false;
  return true;
}

// Leaves the protocol text empty once it has nothing more to report, which ends the loop. Progress
// lives in context[0], so a loop that passed a fresh context each time would get the first
// decoding again and again.
void fake_vespin(unsigned* context, int* bursts, int freq, int single,
                 int repeat, char* protocol, int* device, int* subdevice,
                 int* obc, int* hex, char* misc, char* error) {
  Call c;
  std::memcpy(c.context, context, sizeof c.context);
  // single and repeat count pairs, not durations: single 2 and repeat 0 copy 4 values.
  c.bursts.assign(bursts, bursts + 2 * (single + repeat));
  c.freq = freq, c.single = single, c.repeat = repeat;
  c.device = *device, c.subdevice = *subdevice, c.obc = *obc;
  std::memcpy(c.hex, hex, sizeof c.hex);
  c.texts_zero = all_zero(protocol) && all_zero(misc) && all_zero(error);
  // Recorded before the early return, so the last call that reports nothing counts too: one
  // decoding makes two calls.
  calls.push_back(c);
  // The context counts the decodings reported so far for this signal.
  if (static_cast<int>(context[0]) >= decodings_per_signal) return;
  // Counted up before it is used, so the first decoding is Fake1 with obc 1.
  ++context[0];
  std::snprintf(protocol, 255, "Fake%u", context[0]);
  *device = 7, *subdevice = -1, *obc = static_cast<int>(context[0]);
  // hex[1] to hex[3] stay as the caller set them, which lets the tests see the -1 defaults come
  // through.
  hex[0] = 0xAB;
  std::snprintf(misc, 255, "no repeat");
}

class DecodingLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    decodings_per_signal = 0;
  }
};

}  // namespace

TEST_F(DecodingLoop, DecoderSeesBurstPairsOfTheOncePart) {
  decodings_per_signal = 1;
  // Three durations end on a pulse; the 40000 gap completes the second pair, hence single 2 below.
  auto d = decode_rendering(0, {9000, 4500, 560}, 40000, fake_vespin);
  ASSERT_EQ(calls.size(), 2u);
  const Call& c = calls[0];
  EXPECT_EQ(c.bursts, (std::vector<int>{9000, 4500, 560, 40000}));
  EXPECT_EQ(c.freq, 0);  // not told the 38 kHz default
  EXPECT_EQ(c.single, 2);
  EXPECT_EQ(c.repeat, 0);
  EXPECT_EQ(c.device, -1);
  EXPECT_EQ(c.subdevice, -1);
  EXPECT_EQ(c.obc, -1);
  for (int h : c.hex) EXPECT_EQ(h, -1);
  EXPECT_TRUE(c.texts_zero);
  EXPECT_EQ(calls[1].context[0], 1u);  // the second call goes on from there
}

TEST_F(DecodingLoop, ElementText) {
  decodings_per_signal = 1;
  auto d = decode_rendering(38000, {560, 560, 560}, 10000, fake_vespin);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0],
            "<decoding protocol=\"Fake1\" device=\"7\" subdevice=\"-1\" "
            "obc=\"1\" hex0=\"171\" hex1=\"-1\" hex2=\"-1\" hex3=\"-1\" "
            "misc=\"no repeat\" error=\"\"/>");
}

TEST_F(DecodingLoop, AtMostTenDecodings) {
  decodings_per_signal = 12;
  auto d = decode_rendering(38000, {560, 560, 560}, 10000, fake_vespin);
  ASSERT_EQ(d.size(), 10u);
  EXPECT_NE(d[9].find("protocol=\"Fake10\""), std::string::npos);
  // The loop asks an eleventh time and drops the answer: the fake still reports Fake11 here, since
  // 10 is below 12.
  EXPECT_EQ(calls.size(), 11u);
}

TEST_F(DecodingLoop, ContextIsResetForEveryCode) {
  decodings_per_signal = 3;
  auto first = decode_rendering(38000, {560, 560, 560}, 10000, fake_vespin);
  // Three decodings take four calls, so the second signal starts at index 4.
  size_t second_start = calls.size();
  auto second = decode_rendering(38000, {560, 560, 560}, 10000, fake_vespin);
  EXPECT_EQ(first.size(), 3u);
  EXPECT_EQ(second, first);
  EXPECT_EQ(calls[0].context[0], 0u);
  EXPECT_EQ(calls[second_start].context[0], 0u);
  EXPECT_EQ(calls[second_start].context[1], 0u);
}

TEST_F(DecodingLoop, DecodingsOfTheCodeBeforeAreReplaced) {
  // The export decodes every code into the decodings of the code before:
  // fewer, more, none and the limit leave only the new ones.
  tavrel::Decoding stale;
  // Longer than what the fake writes, so a text that is overwritten but not cut would show.
  stale.protocol = std::string(300, 'p');
  stale.device = stale.subdevice = stale.obc = 99;
  stale.hex = {99, 99, 99, 99};
  stale.misc = std::string(300, 'm');
  stale.error = "stale";
  std::vector<tavrel::Decoding> decodings(5, stale);
  // Starting from five entries, 2, 4, 0 and 1 shrink the vector and 12 grows it to the limit of
  // 10.
  for (int reported : {2, 4, 0, 12, 1}) {
    decodings_per_signal = reported;
    tavrel::decode_into(decodings, 38000, {560, 560, 560}, 10000, fake_vespin);
    ASSERT_EQ(decodings.size(), static_cast<size_t>(std::min(reported, 10)));
    for (size_t k = 0; k < decodings.size(); ++k) {
      const tavrel::Decoding& d = decodings[k];
      EXPECT_EQ(d.protocol, "Fake" + std::to_string(k + 1));
      EXPECT_EQ(d.obc, static_cast<int>(k + 1));
      EXPECT_EQ(d.subdevice, -1);
      EXPECT_EQ(d.hex, (std::array<int, 4>{0xAB, -1, -1, -1}));
      EXPECT_EQ(d.misc, "no repeat");
      EXPECT_EQ(d.error, "");
    }
    // Back to five entries for the next round: after the round of 2 the last three are stale
    // again, after the round of 12 the ten are cut.
    decodings.resize(5, stale);
  }
}

TEST_F(DecodingLoop, NothingReportedGivesNoElement) {
  EXPECT_TRUE(
      decode_rendering(38000, {560, 560, 560}, 10000, fake_vespin).empty());
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DecodingLoop, SinglePulseWithTheRealDecoder) {
  // One burst is too short a signal: the decoder reports nothing.
  EXPECT_TRUE(decode_rendering(38000, {9000}, 50000).empty());
}

TEST(DecodingElement, TextsAreEscaped) {
  // Ignores the context and reports at each call, so the limit of ten alone ends the loop.
  auto decoder = [](unsigned*, int*, int, int, int, char* protocol, int* device,
                    int*, int*, int*, char* misc, char* error) {
    std::strcpy(protocol, "A&B");
    *device = 3;
    std::strcpy(misc, "<1>");
    std::strcpy(error, "\"x\"");
  };
  auto d = decode_rendering(38000, {560, 560, 560}, 10000, decoder);
  ASSERT_EQ(d.size(), 10u);  // a decoder that never stops is stopped
  EXPECT_EQ(d[0],
            "<decoding protocol=\"A&amp;B\" device=\"3\" subdevice=\"-1\" "
            "obc=\"-1\" hex0=\"-1\" hex1=\"-1\" hex2=\"-1\" hex3=\"-1\" "
            "misc=\"&lt;1&gt;\" error=\"&quot;x&quot;\"/>");
}

TEST(DecodingElement, EmptyProtocolIsNoElement) {
  // A misc text alone does not make a decoding; the loop goes by the protocol text.
  auto decoder = [](unsigned*, int*, int, int, int, char*, int*, int*, int*,
                    int*, char* misc, char*) { std::strcpy(misc, "ignored"); };
  EXPECT_TRUE(decode_rendering(38000, {560, 560, 560}, 10000, decoder).empty());
}
