// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "core/registry.h"
#include "core/signal.h"
#include "support/samples.h"
#include "support/signal_builder.h"
#include "vespin.h"

using namespace vespin;

namespace {

constexpr int kFreq = 38000;
constexpr int kGap = 40000;  // us

// Serial characters: a start bit (mark), eight data bits LSB first (0 =
// mark, 1 = space) and stopBits stop bits (space), every bit `bit` us.
vt::Train serial(const std::vector<int>& bytes, int bit, int stopBits) {
  vt::Train t;
  for (int byte : bytes) {
    t.mark(bit);
    for (int k = 0; k < 8; ++k) {
      if ((byte >> k) & 1)
        t.space(bit);
      else
        t.mark(bit);
    }
    t.space(stopBits * bit);
  }
  return t.space(kGap);
}

bool hasPrefix(const std::vector<vt::Decoding>& d, const std::string& p) {
  for (const auto& x : d)
    if (x.protocol.rfind(p, 0) == 0) return true;
  return false;
}

}  // namespace

// At 1000 us a bit, the longest run is 4 bits: the bit time range narrows
// to 4000 / 4.3 .. 4000 / 3.7 us, shown rounded outwards.
TEST(Async, FiveCharacters) {
  auto d =
      vt::decodeOnce(serial({0x12, 0x34, 0x56, 0x78, 0x9A}, 1000, 1), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Async5:930-1082:12.34..78.9A") << d[0];
  EXPECT_EQ(d[0].device, 0x34);
  EXPECT_EQ(d[0].subDevice, 0x56);
  EXPECT_EQ(d[0].obc, 0x78);
  EXPECT_EQ(d[0].misc, "no repeat: 12 34 56 78 9A");
}

// Four characters hold fewer than the 40 bit positions required.
TEST(Async, FourCharactersAreTooFew) {
  auto d = vt::decodeOnce(serial({0x12, 0x34, 0x56, 0x78}, 1000, 1), kFreq);
  EXPECT_FALSE(hasPrefix(d, "Async"));
}

// Alternating bits give runs of one length only.
TEST(Async, NeedsThreeRunLengths) {
  auto d = vt::decodeOnce(serial({0x55, 0x55, 0x55, 0x55, 0x55, 0x55}, 1000, 1),
                          kFreq);
  EXPECT_FALSE(hasPrefix(d, "Async"));
}

// Sixteen characters fill the byte buffer; a seventeenth is one too many.
TEST(Async, AtMostSixteenCharacters) {
  std::vector<int> bytes;
  for (int k = 0; k < 16; ++k) bytes.push_back(0x31 + 3 * k);
  auto d = vt::decodeOnce(serial(bytes, 1000, 1), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol.rfind("Async16:", 0), 0u) << d[0];
  EXPECT_EQ(d[0].protocol.substr(d[0].protocol.size() - 13), ":31.34..5B.5E");
  EXPECT_EQ(d[0].device, 0x46);  // bytes 7, 8 and 9
  EXPECT_EQ(d[0].subDevice, 0x49);
  EXPECT_EQ(d[0].obc, 0x4C);

  bytes.push_back(0x61);
  EXPECT_FALSE(
      hasPrefix(vt::decodeOnce(serial(bytes, 1000, 1), kFreq), "Async16"));
}

// Two stop bits at 840 us; three characters are too short for Async.
TEST(AirAsync, ThreeCharacters) {
  auto d = vt::decodeOnce(serial({0xA1, 0xB2, 0xC3}, 840, 2), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "AirAsync3-A1.B2.C3") << d[0];
  EXPECT_EQ(d[0].device, -1);
  EXPECT_EQ(d[0].obc, -1);
  EXPECT_EQ(d[0].misc, "no repeat");
}

// A space that covers only the first of the two stop bits is no character
// end.
TEST(AirAsync, OneStopBitIsNotEnough) {
  auto d = vt::decodeOnce(serial({0xA1, 0xB2, 0xC3}, 840, 1), kFreq);
  EXPECT_FALSE(hasPrefix(d, "AirAsync"));
}

// The run-length search must stay fast on frames built to make it guess:
// long jittered serial streams that overrun 16 characters (every guess is
// followed to the end and then undone) and random durations, searched over
// a bit time range far wider than any test uses.
TEST(AsyncSearch, AdversarialFramesStayFast) {
  constexpr int kBursts = 100;
  std::mt19937 rng(7);
  std::vector<std::vector<int>> frames;
  for (int f = 0; f < 20; ++f) {
    std::vector<int> bytes;
    for (int k = 0; k < 30; ++k) bytes.push_back(rng() & 255);
    std::vector<int> d = serial(bytes, 417, 1).durations();
    std::uniform_real_distribution<double> jitter(0.8, 1.2);
    for (int& x : d) x = static_cast<int>(x * jitter(rng));
    d.resize(2 * kBursts);
    frames.push_back(d);
  }
  for (int f = 0; f < 20; ++f) {
    std::uniform_int_distribution<int> us(100 + 40 * f, 1000 + 100 * f);
    std::vector<int> d(2 * kBursts);
    for (int& x : d) x = us(rng);
    frames.push_back(d);
  }

  double worst = 0;
  for (auto& d : frames) {
    unsigned context[16] = {0};
    char protocol[256], misc[256], error[256];
    int device = -1, sub = -1, obc = -1, hex[4];
    Signal s(context, d.data(), kFreq, kBursts, 0, protocol, &device, &sub,
             &obc, hex, misc, error);
    s.pFrame = s.pDuration;
    s.pFrameEnd = s.pDuration + 2 * kBursts - 1;
    for (double lo : {1.0, 40.0, 300.0}) {
      auto start = std::chrono::steady_clock::now();
      int n = s.decodeAsync(s.pFrame, 0, 0, lo, 1e6, 10, 40);
      n += s.decodeAsync(s.pFrame, 0, 0, lo, 1e6, 11, 11);
      std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      worst = std::max(worst, took.count());
      EXPECT_GE(n, 0);
    }
  }
  EXPECT_LT(worst, 25.0) << "slowest search took " << worst << " ms";
}

namespace {

// The first decoding of a call made under a preset preemption: word 0 holds
// the span in bits 20-31, word 1 the level in bits 8-15.
vt::Decoding decodePreempted(const vt::Train& t, unsigned span,
                             unsigned level) {
  std::vector<int> d = t.durations();
  unsigned context[16] = {span << 20, level << 8};
  char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
  vt::Decoding r;
  Vespin(context, d.data(), kFreq, static_cast<int>(d.size() / 2), 0, protocol,
         &r.device, &r.subDevice, &r.obc, r.hex, misc, error);
  r.protocol = protocol;
  return r;
}

}  // namespace

// Inside a stretch that an earlier decoding preempted the serial tests
// decline; with the preemption spent they decode.
TEST(Async, DeclinesUnderPreemption) {
  vt::Train async = serial({0x12, 0x34, 0x56, 0x78, 0x9A}, 1000, 1);
  EXPECT_EQ(decodePreempted(async, 5, 1).protocol.rfind("Async", 0),
            std::string::npos);
  EXPECT_EQ(decodePreempted(async, 0, 0).protocol.rfind("Async", 0), 0u);

  vt::Train air = serial({0xA1, 0xB2, 0xC3}, 840, 2);
  EXPECT_EQ(decodePreempted(air, 5, 1).protocol.rfind("AirAsync", 0),
            std::string::npos);
  EXPECT_EQ(decodePreempted(air, 0, 0).protocol, "AirAsync3-A1.B2.C3");
}

VT_SAMPLE(kTestAsync, "Async5:930-1082:12.34..78.9A", kFreq, [] {
  return serial({0x12, 0x34, 0x56, 0x78, 0x9A}, 1000, 1);
});
VT_SAMPLE(kTestAirAsync, "AirAsync3-A1.B2.C3", kFreq, [] {
  return serial({0xA1, 0xB2, 0xC3}, 840, 2);
});
