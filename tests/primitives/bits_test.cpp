// SPDX-License-Identifier: GPL-2.0-or-later
// Bit fields and the timed bit decoders.
#include <gtest/gtest.h>

#include "primitives/signal_over.h"

using namespace vespin;

namespace {

// A frame of plain bursts for the bit readers.
SignalOver plain() { return SignalOver({500, 500, 500, 500, 500, 500}, 3, 0); }

TEST(Bits, FreshBufferReadsZero) {
  SignalOver s = plain();
  s.frame(0, 3);
  EXPECT_EQ(s->getLsb(0, 8), 0u);
  EXPECT_EQ(s->getMsb(0, 8), 0);
  EXPECT_EQ(s->nBit, 0);
  EXPECT_EQ(s->pBit, s->pFrame);
}

TEST(Bits, LsbFirstLayoutAndMakeMsb) {
  SignalOver s = plain();
  s.frame(0, 3);
  appendBits(*s, {1, 0, 1, 1});
  EXPECT_EQ(s->cBits[0], 0x0D);
  EXPECT_EQ(s->getLsb(0, 4), 13u);
  s->makeMsb();
  EXPECT_EQ(s->cBits[0], 0xB0);
  EXPECT_EQ(s->getMsb(0, 4), 11);
}

TEST(Bits, MakeMsbReversesOnlyBytesHoldingBits) {
  SignalOver s = plain();
  s.frame(0, 3);
  s->cBits[0] = 0x01;
  s->cBits[1] = 0x03;
  s->cBits[2] = 0x01;  // beyond nBit: left alone
  s->nBit = 9;
  s->makeMsb();
  EXPECT_EQ(s->cBits[0], 0x80);
  EXPECT_EQ(s->cBits[1], 0xC0);
  EXPECT_EQ(s->cBits[2], 0x01);
}

TEST(Bits, FieldsAcrossBytes) {
  SignalOver s = plain();
  s.frame(0, 3);
  s->cBits[0] = 0xF0;
  s->cBits[1] = 0x3C;
  s->cBits[2] = 0xA5;
  s->cBits[3] = 0x81;
  s->cBits[4] = 0x7E;
  // LSB-first: bits 4 .. 15 are 1111 0011 1100 (first bit least significant).
  EXPECT_EQ(s->getLsb(4, 12), 0x3CFu);
  EXPECT_EQ(s->getLsb(0, 32), 0x81A53CF0u);
  EXPECT_EQ(s->getLsb(8, 32), 0x7E81A53Cu);
  // MSB-first: bit i sits at bit 7 - (i & 7).
  EXPECT_EQ(s->getMsb(4, 12), 0x03C);
  EXPECT_EQ(static_cast<unsigned>(s->getMsb(0, 32)), 0xF03CA581u);
  EXPECT_EQ(s->getMsb(3, 0), 0);
  EXPECT_EQ(s->getLsb(3, 0), 0u);
}

TEST(Bits, FieldsNeverReadPastTheBuffer) {
  SignalOver s = plain();
  s.frame(0, 3);
  for (auto& b : s->cBits) b = 0xFF;
  EXPECT_EQ(s->getLsb(124, 8), 0x0Fu);  // bits 128 .. 131 do not exist
  EXPECT_EQ(s->getMsb(124, 8), 0xF0);
  EXPECT_EQ(s->getLsb(-4, 8), 0xF0u);
  EXPECT_EQ(s->getBit(128), 0);
  EXPECT_EQ(s->getBit(-1), 0);
}

TEST(Bits, MsbReversesTheLowBits) {
  SignalOver s = plain();
  EXPECT_EQ(s->msb(1, 8), 128);
  EXPECT_EQ(s->msb(3, 4), 12);
  EXPECT_EQ(s->msb(511, 8), 255);
  EXPECT_EQ(static_cast<unsigned>(s->msb(1, 32)), 0x80000000u);
}

// Every count from 1 to 32 against a bit-by-bit reversal.
TEST(Bits, MsbMatchesBitByBitReversal) {
  SignalOver s = plain();
  const unsigned values[] = {0u,          1u,          0x80000000u,
                             0xFFFFFFFFu, 0x12345678u, 0xA5A5A5A5u,
                             0x0000FFFFu, 0xDEADBEEFu};
  for (unsigned v : values)
    for (int count = 1; count <= 32; ++count) {
      unsigned in = v, out = 0;
      for (int j = 0; j < count; ++j, in >>= 1) out = (out << 1) | (in & 1);
      EXPECT_EQ(static_cast<unsigned>(s->msb(static_cast<int>(v), count)), out)
          << std::hex << v << " " << std::dec << count;
    }
  EXPECT_EQ(s->msb(0xFF, 0), 0);
  EXPECT_EQ(s->msb(0xFF, -3), 0);
  EXPECT_EQ(static_cast<unsigned>(s->msb(1, 40)), 0x80000000u);  // 32 at most
}

TEST(Bits, ParityOfAll32Bits) {
  EXPECT_EQ(parity(0), 0);
  EXPECT_EQ(parity(7), 1);
  EXPECT_EQ(parity(0x80000001u), 0);
  EXPECT_EQ(parity(0x80000000u), 1);
}

TEST(Bits, GetBitReturnsTheMask) {
  SignalOver s = plain();
  s->cBits[0] = 0x20;
  EXPECT_EQ(s->getBit(5), 32);
  EXPECT_EQ(s->getBit(4), 0);
}

TEST(Bits, DecodeXComparesOnsWithSplit) {
  SignalOver s({500, 700, 1000, 700, 1500, 700, 500, 30000}, 4, 0);
  s.frame(0, 4);
  s->split = 1000;
  s->decodeX(3);
  EXPECT_EQ(s->nBit, 3);
  EXPECT_EQ(s->getLsb(0, 3), 4u);  // 0, 0, 1
  EXPECT_EQ(s->pBit, s->pFrame + 6);
}

TEST(Bits, DecodeX2ComparesBurstsWithSplit) {
  SignalOver s({500, 500, 500, 501, 900, 1200, 500, 30000}, 4, 0);
  s.frame(0, 4);
  s->split = 1000;
  s->decodeX2(3);
  EXPECT_EQ(s->getLsb(0, 3), 6u);  // 1000 is not above split: 0, 1, 1
}

TEST(Bits, DecodeXPastTheStoreReadsPadding) {
  SignalOver s({1500, 500, 1500, 30000}, 2, 0);
  s.frame(0, 2);
  s->split = 1000;
  s->decodeX(10);  // runs over the four zeros and beyond
  EXPECT_EQ(s->nBit, 10);
  EXPECT_EQ(s->getLsb(0, 10), 3u);
  EXPECT_EQ(s->pBit, s->pStoredEnd);
}

// The timed decoders read durations past the stored end as 0 and stop the
// cursor there. From every start, counts that end exactly at the stored
// end (the last read in the store) and one burst more must give the bits
// and the cursor that a duration-by-duration read with those rules gives.
TEST(Bits, TimedDecodersAtTheStoredEnd) {
  SignalOver s({1500, 500, 400, 700, 1600, 900, 300, 30000}, 4, 0);
  const float* end = s->pStoredEnd;
  auto at = [&](const float* p) { return p < end ? *p : 0.0f; };
  for (int start = 0; start < 4; ++start)
    for (int count = 0; count <= 7; ++count) {
      for (bool pairs : {false, true}) {
        s.frame(start, 4 - start);
        s->split = 1000;
        unsigned expected = 0;
        const float* p = s->pBit;
        for (int k = 0; k < count; ++k) {
          const double v = pairs ? double(at(p)) + at(p + 1) : at(p);
          if (v > 1000) expected |= 1u << k;
          p = end - p > 2 ? p + 2 : end;
        }
        if (pairs)
          s->decodeX2(count);
        else
          s->decodeX(count);
        EXPECT_EQ(s->nBit, count);
        EXPECT_EQ(s->getLsb(0, count), expected)
            << start << " " << count << " " << pairs;
        EXPECT_EQ(s->pBit, p) << start << " " << count << " " << pairs;
      }
    }
}

TEST(Bits, CheckDecodeXValidatesBursts) {
  SignalOver s({560, 1690, 560, 560, 560, 1690, 560, 40000}, 4, 0);
  s.frame(0, 4);
  s->split = 1700;
  EXPECT_EQ(s->checkDecodeX(0, 3, 1000, 2500, 700), 1);
  EXPECT_EQ(s->nBit, 3);
  EXPECT_EQ(s->getLsb(0, 3), 5u);  // 1, 0, 1
  EXPECT_EQ(s->pBit, s->pFrame);   // the cursor is not moved
  s->cleanup();
  // The second burst is too short for minBurst: rejected after one bit.
  EXPECT_EQ(s->checkDecodeX(0, 3, 1500, 2500, 700), 0);
  EXPECT_EQ(s->nBit, 1);
  EXPECT_EQ(s->getLsb(0, 1), 1u);
  s->cleanup();
  EXPECT_EQ(s->checkDecodeX(2, 2, 1000, 2000, 700), 0);  // 2250 too long
  EXPECT_EQ(s->nBit, 1);
  s->cleanup();
  EXPECT_EQ(s->checkDecodeX(0, 2, 1000, 2500, 500), 0);  // on above maxPulse
  EXPECT_EQ(s->nBit, 0);
  // The whole frame, trailing gap included, is inside the stored data.
  EXPECT_EQ(s->checkDecodeX(0, 4, 0, 2e6f, 700), 1);
  EXPECT_EQ(s->checkDecodeX(2, 4, 0, 2e6f, 700), 0);
}

TEST(Bits, CheckDecodeXStaysInsideTheFirstCopy) {
  // Once part of 1 burst, repeat part of 2: pRepeat2 at float 6, pEnd at 10.
  SignalOver s({560, 5000, 560, 1690, 560, 40000}, 1, 2);
  s.frame(0, 3);
  s->split = 1700;
  EXPECT_EQ(s->checkDecodeX(6, 1, 0, 1e9f, 1e9f), 0);  // at pRepeat2
  EXPECT_EQ(s->nBit, 0);
  EXPECT_EQ(s->checkDecodeX(2, 4, 0, 1e9f, 1e9f), 1);  // runs into the copy
  EXPECT_EQ(s->nBit, 4);
  s->cleanup();
  EXPECT_EQ(s->checkDecodeX(2, 5, 0, 1e9f, 1e9f), 0);   // beyond pEnd
  EXPECT_EQ(s->checkDecodeX(-2, 1, 0, 1e9f, 1e9f), 0);  // before the data
  EXPECT_EQ(s->nBit, 0);
}

// decodeRaw at 500 us per bit period.
constexpr float kRawScale = 1.0f / 500;
constexpr RawRounding kRounding = {0.5f, 0.25f, 0.75f};

TEST(Bits, DecodeRawWorkedExample) {
  SignalOver s({1000, 1500, 4000, 1500, 500, 30000}, 3, 0);
  s.frame(0, 3);
  EXPECT_EQ(s->decodeRaw(10, kRawScale, kRounding), 1);
  EXPECT_EQ(s->nBit, 10);
  EXPECT_EQ(s->getLsb(0, 10), 0x3E3u);  // 1,1,0,0,0,1,1,1,1,1
  EXPECT_EQ(s->pBit, s->pFrame + 3);
  EXPECT_EQ(s->decodeRaw(0, kRawScale, kRounding), 1);
}

TEST(Bits, DecodeRawRejects) {
  SignalOver s({200, 1500, 4000, 1600, 500, 30000}, 3, 0);
  s.frame(0, 3);
  EXPECT_EQ(s->decodeRaw(4, kRawScale, kRounding),
            0);  // 200 us: 0.4 + 0.5 is no whole period
  s.frame(0, 3);
  s->pBit = s->pFrame + 3;  // 1600 off: 3.2 + 0.25, fraction 0.45
  const RawRounding narrow = {0.5f, 0.25f, 0.4f};
  EXPECT_EQ(s->decodeRaw(4, kRawScale, narrow), 0);
  s.frame(0, 3);
  s->pBit = s->pFrame + 4;  // 500 on, then the trailing gap (exempt)
  EXPECT_EQ(s->decodeRaw(20, kRawScale, kRounding), 1);
  EXPECT_EQ(s->nBit, 20);
  EXPECT_EQ(s->decodeRaw(1, kRawScale, kRounding), 0);  // past the trailing gap
}

TEST(Bits, DecodeRawRejectsNegativeDurations) {
  SignalOver s({-2000, 1500, 500, 30000}, 2, 0);
  s.frame(0, 2);
  const RawRounding even = {0.5f, 0.5f, 0.75f};
  EXPECT_EQ(s->decodeRaw(8, kRawScale, even), 0);
  EXPECT_EQ(s->nBit, 0);
}

using BitsDeathTest = ::testing::Test;

TEST_F(BitsDeathTest, CapacityAssertions) {
  SignalOver s = plain();
  s.frame(0, 3);
  s->nBit = 120;
  EXPECT_DEATH(s->decodeX(9), "nBit\\+nCount <= sizeof\\(cBits\\)\\*8");
  EXPECT_DEATH(s->decodeX2(9), "nBit\\+nCount <= sizeof\\(cBits\\)\\*8");
  EXPECT_DEATH(s->checkDecodeX(0, 9, 0, 1, 1),
               "nBit\\+count <= sizeof\\(cBits\\)\\*8");
  EXPECT_DEATH(s->decodeRaw(8, kRawScale, kRounding),
               "nBit\\+bitsRequested < sizeof\\(cBits\\)\\*8");
}

TEST(Bits, CapacityLimitsThemselvesAreAllowed) {
  SignalOver s({500, 500, 500, 500}, 2, 0);
  s.frame(0, 2);
  s->nBit = 120;
  s->decodeX(8);
  EXPECT_EQ(s->nBit, 128);
  s->nBit = 120;
  s->pBit = s->pFrame;
  const RawRounding even = {0.5f, 0.5f, 0.75f};
  EXPECT_EQ(s->decodeRaw(7, kRawScale, even), 1);
  EXPECT_EQ(s->nBit, 127);
}

}  // namespace
