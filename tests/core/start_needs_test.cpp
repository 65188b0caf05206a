// SPDX-License-Identifier: GPL-2.0-or-later
// The residual needs the frame scan checks per start: the boundaries of
// each check and of the tests it drops for the rest of a start. The
// thresholds are read from the tests' own needs.
#include "core/start_needs.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vespin;

namespace {

const Signal::FrameNeeds& needsOf(int k) { return *Signal::Needs[k]; }

float below(double x) { return std::nextafter(static_cast<float>(x), 0.0f); }

// The first test of the table with a need that `has` picks, or -1.
template <class Has>
int firstWith(Has has) {
  for (int k = 0; k < Signal::kTests; ++k)
    if (has(needsOf(k))) return k;
  return -1;
}

TEST(StartNeeds, TotalWindowBoundaries) {
  const int k = firstWith([](const Signal::FrameNeeds& n) {
    return n.minTotal > 0 && n.maxTotal > 0 && !n.framedOverTotal &&
           n.framedPerOff == 0;
  });
  ASSERT_GE(k, 0);
  const StartNeeds& sn = StartNeeds::get();
  const unsigned bit = 1u << k;
  ASSERT_NE(sn.residual() & bit, 0u);
  const double lo = needsOf(k).minTotal, hi = needsOf(k).maxTotal;
  // Integral thresholds are floats exactly.
  ASSERT_EQ(static_cast<double>(static_cast<float>(lo)), lo);
  ASSERT_EQ(static_cast<double>(static_cast<float>(hi)), hi);
  const float big = 1e9f;  // framing gap and longest off out of the way
  struct Case {
    float total;
    bool lacking;
  } cases[] = {{below(lo), true},
               {static_cast<float>(lo), false},
               {static_cast<float>(hi), false},
               {std::nextafter(static_cast<float>(hi), big), true}};
  for (const Case& c : cases)
    EXPECT_EQ(sn.lacking(bit, big, c.total, 0) == bit, c.lacking) << c.total;
}

TEST(StartNeeds, OutlookOfTotals) {
  const int k = firstWith([](const Signal::FrameNeeds& n) {
    return n.minTotal > 0 && n.maxTotal > 0 && n.framedPerOff == 0;
  });
  ASSERT_GE(k, 0);
  const StartNeeds& sn = StartNeeds::get();
  const unsigned bit = 1u << k;
  const double lo = needsOf(k).minTotal, hi = needsOf(k).maxTotal;
  const float over = std::nextafter(static_cast<float>(hi), 1e9f);
  {
    // Too long, and no negative duration to come: for good.
    StartNeeds::Outlook o;
    sn.outlook(bit, 1e9f, over, 0, true, o);
    EXPECT_EQ(o.lasting, bit);
    EXPECT_EQ(o.belowMin, 0u);
  }
  {
    // A negative duration may bring the total back into the window.
    StartNeeds::Outlook o;
    sn.outlook(bit, 1e9f, over, 0, false, o);
    EXPECT_EQ(o.lasting, 0u);
    EXPECT_EQ(o.belowMin, 0u);
  }
  {
    // Too short: until the total reaches the minimum.
    StartNeeds::Outlook o;
    sn.outlook(bit, 1e9f, below(lo), 0, true, o);
    EXPECT_EQ(o.lasting, 0u);
    EXPECT_EQ(o.belowMin, bit);
    EXPECT_EQ(o.until, lo);
  }
}

TEST(StartNeeds, FramingPerLongestOffLastsWhenTheGapInFrontIsShort) {
  const int k =
      firstWith([](const Signal::FrameNeeds& n) { return n.framedPerOff > 0; });
  ASSERT_GE(k, 0);
  const StartNeeds& sn = StartNeeds::get();
  const unsigned bit = 1u << k;
  const float longestOff = 1000;
  const float need = static_cast<float>(needsOf(k).framedPerOff * longestOff);
  EXPECT_EQ(sn.lacking(bit, below(need), 0, longestOff), bit);
  EXPECT_EQ(sn.lacking(bit, need, 0, longestOff) & bit, 0u);
  // Lacking at a short trailing gap: for good only when the gap in front
  // is short as well.
  struct Case {
    float leftGap;
    unsigned lasting;
  } cases[] = {{below(need), bit}, {need, 0u}};
  for (const Case& c : cases) {
    StartNeeds::Outlook o;
    sn.outlook(bit, c.leftGap, 0, longestOff, true, o);
    EXPECT_EQ(o.lasting & bit, c.lasting) << c.leftGap;
  }
}

TEST(StartNeeds, FramedShortOfTheGapInFront) {
  const int k =
      firstWith([](const Signal::FrameNeeds& n) { return n.minFramed > 0; });
  ASSERT_GE(k, 0);
  const unsigned bit = 1u << k;
  const float need = needsOf(k).minFramed;
  const StartNeeds& sn = StartNeeds::get();
  EXPECT_EQ(sn.framedShortOf(below(need)) & bit, bit);
  EXPECT_EQ(sn.framedShortOf(need) & bit, 0u);
}

}  // namespace
