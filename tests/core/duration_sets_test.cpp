// SPDX-License-Identifier: GPL-2.0-or-later
// Duration sets: places counting repeats, the distinct burst set and the
// widest gap with its incremental upkeep.
#include "core/duration_sets.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vespin;

namespace {

// Bursts given as whole durations, split into an on and an off.
void insertBursts(setBurst& s, const std::vector<float>& bursts, bool upkeep) {
  for (float b : bursts) {
    float p[2] = {b / 4, b - b / 4};
    if (upkeep)
      s.insert(p);
    else
      s.insert1(p);
  }
}

TEST(DurationSets, EmptySetsReadAsNoLimit) {
  setOn on;
  setOff off;
  setBurst burst;
  EXPECT_EQ(on.min1, 1e9f);
  EXPECT_EQ(on.max1, 0);
  EXPECT_EQ(on.max2, 0);
  EXPECT_EQ(off.min1, 1e9f);
  EXPECT_EQ(off.max1, 0);
  EXPECT_EQ(burst.min1, 1e9f);
  EXPECT_EQ(burst.min2, 1e9f);
  EXPECT_EQ(burst.min3, 1e9f);
  EXPECT_EQ(burst.max1, 0);
  EXPECT_EQ(burst.max2, 0);
  EXPECT_EQ(burst.max3, 0);
  EXPECT_TRUE(burst.empty());
}

TEST(DurationSets, OnPlacesCountRepeats) {
  setOn on;
  for (float x : {500.0f, 900.0f, 900.0f}) on.insert(&x);
  EXPECT_EQ(on.min1, 500);
  EXPECT_EQ(on.max1, 900);
  EXPECT_EQ(on.max2, 900);
  float x = 700;
  on.insert(&x);  // below max2: no place changes
  EXPECT_EQ(on.max2, 900);
  on.clear();
  EXPECT_EQ(on.min1, 1e9f);
  EXPECT_EQ(on.max1, 0);
}

TEST(DurationSets, OffKeepsExtremes) {
  setOff off;
  for (float x : {560.0f, 1690.0f, 560.0f, 300.0f}) off.insert(&x);
  EXPECT_EQ(off.min1, 300);
  EXPECT_EQ(off.max1, 1690);
}

TEST(DurationSets, BurstPlacesAndDistinctValues) {
  setBurst s;
  insertBursts(s, {1000, 1000, 2000}, false);
  EXPECT_EQ(s.min1, 1000);
  EXPECT_EQ(s.min2, 1000);
  EXPECT_EQ(s.min3, 2000);
  EXPECT_EQ(s.max1, 2000);
  EXPECT_EQ(s.max2, 1000);
  EXPECT_EQ(s.max3, 1000);
  EXPECT_EQ(s.size(), 2u);
  s.findMid();
  EXPECT_EQ(s.midLow, 1000);
  EXPECT_EQ(s.midHigh, 2000);
}

TEST(DurationSets, BurstIsSummedInDoubleAndStoredAsFloat) {
  setBurst s;
  // 16777216 + 1 is not a float; the set holds the rounded sum.
  float p[2] = {16777216.0f, 1.0f};
  s.insert1(p);
  EXPECT_EQ(s.size(), 1u);
  EXPECT_EQ(*s.begin(), 16777216.0f);
  EXPECT_EQ(s.max1, 16777216.0f);
}

TEST(DurationSets, EqualGapsTheLowestWins) {
  setBurst s;
  insertBursts(s, {3000, 1000, 2000}, false);
  s.findMid();
  EXPECT_EQ(s.midLow, 1000);
  EXPECT_EQ(s.midHigh, 2000);
}

TEST(DurationSets, SingleElementGapIsThatElement) {
  setBurst s;
  insertBursts(s, {1500}, false);
  s.findMid();
  EXPECT_EQ(s.midLow, 1500);
  EXPECT_EQ(s.midHigh, 1500);
}

TEST(DurationSets, EqualValueFillsAPlaceButNotTheSet) {
  setBurst s;
  insertBursts(s, {1000, 2000}, false);
  s.findMid();
  insertBursts(s, {2000}, true);
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(s.max2, 2000);
  EXPECT_EQ(s.min3, 2000);
}

TEST(DurationSets, ValueInsideTheWidestGapRecomputesIt) {
  setBurst s;
  insertBursts(s, {1000, 4000}, false);
  s.findMid();
  insertBursts(s, {3000}, true);
  EXPECT_EQ(s.midLow, 1000);
  EXPECT_EQ(s.midHigh, 3000);
}

TEST(DurationSets, ValueOnAGapEndDoesNotRecompute) {
  setBurst s;
  insertBursts(s, {1000, 2000, 4000}, false);
  // Stale on purpose: any recomputation would give 2000 .. 4000.
  s.midLow = 1000;
  s.midHigh = 4000;
  insertBursts(s, {1000, 4000}, true);
  EXPECT_EQ(s.midLow, 1000);
  EXPECT_EQ(s.midHigh, 4000);
  insertBursts(s, {2500}, true);  // strictly inside
  EXPECT_EQ(s.midLow, 2500);
  EXPECT_EQ(s.midHigh, 4000);
}

TEST(DurationSets, NewExtremeRecomputesOnlyWhenWider) {
  setBurst s;
  insertBursts(s, {2000, 3000}, false);
  s.findMid();                    // width 1000
  insertBursts(s, {1000}, true);  // new gap only equals the widest
  EXPECT_EQ(s.midLow, 2000);
  EXPECT_EQ(s.midHigh, 3000);
  EXPECT_EQ(s.min1, 1000);
  insertBursts(s, {4500}, true);  // new gap 1500 above the old max
  EXPECT_EQ(s.midLow, 3000);
  EXPECT_EQ(s.midHigh, 4500);
  insertBursts(s, {1000 - 1600}, true);  // new gap 1600 below the old min
  EXPECT_EQ(s.midLow, -600);
  EXPECT_EQ(s.midHigh, 1000);
}

TEST(DurationSets, ThirdPlacesCountRepeats) {
  setBurst s;
  insertBursts(s, {5000, 1000, 3000, 2000, 4000, 1000}, true);
  EXPECT_EQ(s.min1, 1000);
  EXPECT_EQ(s.min2, 1000);
  EXPECT_EQ(s.min3, 2000);
  EXPECT_EQ(s.max1, 5000);
  EXPECT_EQ(s.max2, 4000);
  EXPECT_EQ(s.max3, 3000);
}

TEST(DurationSets, ClearKeepsTheOldGapAndClearFKeepsTheSet) {
  setBurst s;
  insertBursts(s, {1000, 2000}, false);
  s.findMid();
  s.clearF();
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(s.min1, 1e9f);
  EXPECT_EQ(s.max1, 0);
  s.clear();
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.midLow, 1000);
  EXPECT_EQ(s.midHigh, 2000);
}

TEST(DurationSets, SortedSetOutgrowsItsInlineRoom) {
  // A frame resumed from a caller's context may be longer than the 100
  // bursts the set holds in place: it moves to the heap, stays sorted and
  // distinct, and starts over in place after clear.
  SortedFloats s;
  for (int k = 0; k < 300; ++k) s.insert(static_cast<float>((k * 37) % 250));
  ASSERT_EQ(s.size(), 250u);
  float expected = 0;
  for (float x : s) EXPECT_EQ(x, expected++);
  s.clear();
  EXPECT_TRUE(s.empty());
  s.insert(5);
  s.insert(1);
  EXPECT_EQ(std::vector<float>(s.begin(), s.end()), (std::vector<float>{1, 5}));
}

}  // namespace

// insertLate leaves the sorted set to be filled when the widest gap is to
// be found again: burst by burst, the places and the widest gap must be
// those insert keeps, also where a new extreme is exactly as far from the
// old one as the widest gap is wide (insert then keeps the old gap, though
// the new one is as wide and lower) and just farther.
TEST(DurationSets, LateFillingKeepsWhatInsertKeeps) {
  const std::vector<std::vector<float>> sequences = {
      {2000, 3000, 1000},              // new lowest, tie: the old gap stays
      {2000, 3000, 999},               // just wider: found again
      {2000, 3000, 4000},              // new highest, tie
      {2000, 3000, 4001},              // just wider
      {3000, 5000, 1000, 4000, 2000},  // splits the tracked gap
      {1000, 1000, 2000, 2000, 500, 5000, 4500, 3000},
      {100, 16777218, 16777216, 50, 1e9, 2e9, 1.5e9},  // beyond float steps
  };
  for (const std::vector<float>& bursts : sequences) {
    setBurst kept, late;
    float first[2] = {bursts[0] / 4, bursts[0] - bursts[0] / 4};
    kept.insert1(first);
    kept.findMid();
    late.insert1(first);
    late.findMid();
    size_t filled = 1;
    for (size_t k = 1; k < bursts.size(); ++k) {
      float p[2] = {bursts[k] / 4, bursts[k] - bursts[k] / 4};
      kept.insert(p);
      if (late.insertLate(p)) {
        for (; filled <= k; ++filled) {
          float q[2] = {bursts[filled] / 4,
                        bursts[filled] - bursts[filled] / 4};
          late.SortedFloats::insert(setBurst::sumOf(q));
        }
        late.findMid();
      }
      EXPECT_EQ(late.midLow, kept.midLow) << k << " of " << bursts[1];
      EXPECT_EQ(late.midHigh, kept.midHigh) << k << " of " << bursts[1];
      EXPECT_EQ(late.min1, kept.min1);
      EXPECT_EQ(late.min3, kept.min3);
      EXPECT_EQ(late.max1, kept.max1);
      EXPECT_EQ(late.max3, kept.max3);
    }
  }
}
