// SPDX-License-Identifier: GPL-2.0-or-later
// The frame scan: frame starts, frame growth with the duration sets kept
// current, the dispatch contract, resumption and preemption.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/fake_signal.h"

using namespace vespin;

namespace {

using ft::at;
using ft::Call;
using ft::FakeScript;
using ft::FakeSignal;

// Runs one frame scan (not the finishing step) from the context in c.
void scan(Call& c, std::vector<int>& d, int single, int repeat,
          FakeScript& script) {
  // The context in c is both the starting point and the place where a decoding is recorded, so a
  // second call with the same Call continues where the first one stopped.
  FakeSignal s(script, c.context, d.data(), 38000, single, repeat, c.protocol,
               &c.device, &c.subDevice, &c.obc, c.hex, c.misc, c.error);
  s.scanFrames();
}

// A visit is one call of one test on one frame, so the same start occurs many times; the set
// reduces them to the bursts that began a frame.
std::set<int> starts(const FakeScript& script) {
  std::set<int> out;
  for (const auto& v : script.visits) out.insert(v.start);
  return out;
}

// Gives 0 when no frame began at that burst.
int longest(const FakeScript& script, int start) {
  int len = 0;
  for (const auto& v : script.visits)
    if (v.start == start) len = std::max(len, v.length);
  return len;
}

// The order is part of the contract: a context records a test by its place in this table, and the
// tests below name them by index, such as 17 for trySony and 20 for tryAsync. Moving an entry
// changes what a stored context means.
TEST(Dispatch, TableOrder) {
  const Signal::TestFn expected[] = {&Signal::tryXMP,
                                     &Signal::tryZenith,
                                     &Signal::tryX10,
                                     &Signal::tryXX,
                                     &Signal::tryTDC,
                                     &Signal::trySejin,
                                     &Signal::tryQ1,
                                     &Signal::tryQ2,
                                     &Signal::tryDirecTV,
                                     &Signal::trySomfy,
                                     &Signal::tryGap,
                                     &Signal::tryRC5,
                                     &Signal::tryRC6,
                                     &Signal::tryCanalSat,
                                     &Signal::tryNokia,
                                     &Signal::tryPCTV,
                                     &Signal::tryF12,
                                     &Signal::trySony,
                                     &Signal::trySingleBurstSize,
                                     &Signal::tryGXB,
                                     &Signal::tryAsync,
                                     &Signal::tryAirboard,
                                     &Signal::tryAirAsync,
                                     &Signal::tryAK,
                                     &Signal::trySunfire,
                                     &Signal::tryGrundig16,
                                     &Signal::tryPid13,
                                     &Signal::tryLutron};
  // Stops the test on a mismatch, since the loop below would otherwise read past the 28 expected
  // entries.
  ASSERT_EQ(Signal::kTests, 28);
  for (int k = 0; k < Signal::kTests; ++k)
    EXPECT_TRUE(Signal::Funcs[k] == expected[k]) << k;
  EXPECT_TRUE(Signal::Funcs[ft::kGap] == &Signal::tryGap);
}

TEST(FrameScan, TwoBurstSignalIsOneFrame) {
  std::vector<int> d = {9000, 4500, 560, 40000};
  FakeScript script;
  std::vector<float> gaps;
  script.everyCall = [&](FakeSignal& s) { gaps.push_back(*s.pFrameEnd); };
  Call c;
  scan(c, d, 2, 0, script);
  // Durations come in pairs of on and off, so this signal has two bursts. Two is also the shortest
  // frame and the last burst starts none, which leaves one frame and one call for each of the 28
  // tests.
  ASSERT_EQ(script.visits.size(), 28u);
  for (int k = 0; k < 28; ++k) {
    EXPECT_EQ(script.visits[k].start, 0);
    EXPECT_EQ(script.visits[k].length, 2);
    EXPECT_EQ(script.visits[k].test, k);
  }
  // At the first test the off that ends the frame reads 999999, not the 40000 passed in.
  EXPECT_EQ(gaps.front(), 999999);
  EXPECT_EQ(c.protocol[0], 0);
  EXPECT_EQ(c.context[0], 0u);  // nothing recorded
  EXPECT_EQ(c.context[1], 0u);
}

TEST(FrameScan, FrameStartSelection) {
  // A later burst starts a frame if its on is long, or if on plus off is shorter than half the
  // previous on plus the previous off. Burst 1 has 1120 against 280 + 30000 and starts one; burst
  // 2 has 1120 against 280 + 560 = 840 and does not. Burst 4 has 18000 against 7500 + 1000 = 8500.
  std::vector<int> d = {560,   30000,  // 0: first burst
                        560,   560,    // 1: shorter than 280 + 30000
                        560,   560,    // 2: not shorter than 280 + 560
                        15000, 1000,   // 3: long on
                        9000,  9000,   // 4: not shorter than 7500 + 1000
                        560,   560};   // 5: last burst: never a start
  FakeScript script;
  Call c;
  scan(c, d, 6, 0, script);
  EXPECT_EQ(starts(script), (std::set<int>{0, 1, 3}));
  // From each start the frame can grow to the last burst: 6 - 0, 6 - 1 and 6 - 3 bursts.
  EXPECT_EQ(longest(script, 0), 6);
  EXPECT_EQ(longest(script, 1), 5);
  EXPECT_EQ(longest(script, 3), 3);
}

TEST(FrameScan, FramesGrowToAtMost100Bursts) {
  std::vector<int> d;
  // In an even signal only burst 0 starts a frame, as 1120 is not shorter than 280 + 560, so the
  // visits counted below belong to one start.
  for (int k = 0; k < 150; ++k) d.insert(d.end(), {560, 560});
  FakeScript script;
  script.logVisits = true;
  Call c;
  scan(c, d, 150, 0, script);
  EXPECT_EQ(starts(script), (std::set<int>{0}));
  EXPECT_EQ(longest(script, 0), 100);
  // Lengths 2 to 100 are 99 frames, each shown to the 28 tests.
  EXPECT_EQ(script.visits.size(), 99u * 28u);
}

// The repeat part is stored twice. Frames start in the once part or the first copy but may run
// into the second: 2+3 stores 2 + 2 * 3 = 8 bursts, the last start is burst 4, and the longest
// frame from there has 8 - 4 = 4 bursts.
TEST(FrameScan, StartsAndLengthsByRepeatPart) {
  const struct {
    int single, repeat;
    std::set<int> starts;
    int lastStart, lastLength;
  } cases[] = {
      {3, 0, {0, 1}, 1, 2},           // anywhere but the last burst
      {2, 1, {0, 1, 2}, 2, 2},        // one-burst repeat part and its copy
      {2, 3, {0, 1, 2, 3, 4}, 4, 4},  // first copy of the repeat part
      {0, 2, {0, 1}, 1, 3},
  };
  for (const auto& k : cases) {
    // Each burst qualifies as a start by its durations, so only the layout of the parts limits the
    // starts.
    std::vector<int> d = ft::startEverywhere(k.single + k.repeat);
    FakeScript script;
    Call c;
    scan(c, d, k.single, k.repeat, script);
    EXPECT_EQ(starts(script), k.starts) << k.single << "+" << k.repeat;
    EXPECT_EQ(longest(script, k.lastStart), k.lastLength)
        << k.single << "+" << k.repeat;
    EXPECT_EQ(longest(script, 0), k.single + 2 * k.repeat)
        << k.single << "+" << k.repeat;
  }
}

TEST(FrameScan, LeftGapAndFramedGap) {
  // leftGap is the off before the frame, framedGap the smaller of that and the off that ends the
  // frame. The long on times make each burst a start.
  std::vector<int> d = {15000, 1000, 15000, 3000,   // once part
                        15000, 1000, 15000, 5000};  // repeat part
  FakeScript script;
  // The -1 values show up in the checks if a start is not visited.
  std::vector<std::pair<float, float>> seen(4, {-1, -1});
  script.everyCall = [&](FakeSignal& s) {
    if (s.nFrameL == 2 && s.nDecoder == 0)
      seen[s.frameStart()] = {s.leftGap, s.framedGap};
  };
  Call c;
  scan(c, d, 2, 2, script);
  EXPECT_EQ(seen[0].first, 1e9f);
  EXPECT_EQ(seen[0].second, 3000);  // the trailing gap is smaller
  EXPECT_EQ(seen[1].first, 1000);
  EXPECT_EQ(seen[1].second, 1000);
  // Burst 2 follows the off of 3000 in the list, but as the first burst of the repeat part it gets
  // the 5000 that ends that part.
  EXPECT_EQ(seen[2].first, 5000);  // the repeat part's own last off
  EXPECT_EQ(seen[2].second, 5000);
  EXPECT_EQ(seen[3].first, 1000);
}

// Checks, at every test call, the frame members against values computed
// from scratch. Widest-gap ends are checked through the invariants they
// keep (adjacent elements, widest width), since equal gaps may tie.
struct FrameChecker {
  int failures = 0;
  void operator()(FakeSignal& s) {
    // Looking at the first and the last test is enough: the first sees the sets after the frame
    // has grown, the last sees whether a test in between has disturbed them.
    if (s.nDecoder != 0 && s.nDecoder != 27) return;
    const float* p = s.pFrame;
    const int n = s.nFrameL;
    // A frame has at least two bursts, so ons, offs and bursts hold something when their ends are
    // read below.
    std::multiset<float> ons, offs;
    std::set<float> bursts;
    // Keeps repeated lengths, unlike bursts: min1 to min3 and max1 to max3 count places, so two
    // equal bursts fill two of them, while the widest gap is taken between distinct lengths.
    std::multiset<double> burstPlaces;
    float total = 0;
    for (int k = 0; k < n; ++k) {
      ons.insert(p[2 * k]);
      total += p[2 * k];
      // The off that ends the frame is left out of offs, of the burst lengths and of the total; it
      // is reached through pFrameEnd instead.
      if (k == n - 1) break;
      offs.insert(p[2 * k + 1]);
      total += p[2 * k + 1];
      bursts.insert(p[2 * k] + p[2 * k + 1]);
      burstPlaces.insert(static_cast<double>(p[2 * k]) + p[2 * k + 1]);
    }
    auto nth = [](const std::multiset<double>& m, int k, bool high) {
      // Too few places give 1e9 for a minimum and 0 for a maximum. A two-burst frame has one
      // complete burst length, so min2 and min3 are 1e9 and max2 and max3 are 0.
      if (static_cast<int>(m.size()) <= k) return high ? 0.0 : 1e9;
      auto it = high ? std::prev(m.end(), k + 1) : std::next(m.begin(), k);
      return *it;
    };
    // Stays 0 if there is one distinct length; midLow and midHigh then have to be the same
    // element.
    float widest = 0;
    for (auto it = std::next(bursts.begin()); it != bursts.end(); ++it)
      widest = std::max(widest, *it - *std::prev(it));
    // The comparisons are exact. In the random rounds a frame has at most 41 + 2 * 11 = 63 bursts,
    // whose whole-number durations add up to about 2 million, far below the 2^24 up to which a
    // float holds integers exactly.
    const bool ok =
        s.pFrameEnd == p + 2 * n - 1 && s.sOn.min1 == *ons.begin() &&
        s.sOn.max1 == *ons.rbegin() &&
        s.sOn.max2 == (n > 1 ? *std::prev(ons.end(), 2) : 0) &&
        s.sOff.min1 == *offs.begin() && s.sOff.max1 == *offs.rbegin() &&
        std::set<float>(s.sBurst.begin(), s.sBurst.end()) == bursts &&
        s.sBurst.min1 == nth(burstPlaces, 0, false) &&
        s.sBurst.min2 == nth(burstPlaces, 1, false) &&
        s.sBurst.min3 == nth(burstPlaces, 2, false) &&
        s.sBurst.max1 == nth(burstPlaces, 0, true) &&
        s.sBurst.max2 == nth(burstPlaces, 1, true) &&
        s.sBurst.max3 == nth(burstPlaces, 2, true) &&
        s.sBurst.midHigh - s.sBurst.midLow == widest &&
        bursts.count(s.sBurst.midLow) && bursts.count(s.sBurst.midHigh) &&
        (s.sBurst.midLow == s.sBurst.midHigh ||
         *bursts.upper_bound(s.sBurst.midLow) == s.sBurst.midHigh) &&
        s.total == total && s.maxDur == std::max(*ons.rbegin(), *offs.rbegin());
    if (!ok) ++failures;
    EXPECT_TRUE(ok) << "frame at burst " << s.frameStart() << ", " << n
                    << " bursts";
  }
};

TEST(FrameScan, SetsAreKeptCurrentAsFramesGrow) {
  // A fixed seed, so a round that fails fails again on the next run.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const int single = 2 + static_cast<int>(rng() % 40);
    const int repeat = static_cast<int>(rng() % 12);
    std::vector<int> d;
    for (int k = 0; k < 2 * (single + repeat); ++k) {
      // A few distinct lengths, so that places repeat and gaps tie.
      const int choices[] = {300, 560, 560, 900, 1690, 2250, 4500, 16000};
      d.push_back(choices[rng() % 8] + static_cast<int>(rng() % 3) * 10);
    }
    FakeScript script;
    script.logVisits = false;
    FrameChecker checker;
    // Passed by reference because std::function would store a copy, and the failures counted there
    // would not be seen here.
    script.everyCall = std::ref(checker);
    Call c;
    scan(c, d, single, repeat, script);
    ASSERT_EQ(checker.failures, 0) << "round " << round;
  }
}

TEST(FrameScan, ResumesAtTheRecordedFrameAndTest) {
  std::vector<int> d = ft::startEverywhere(8);
  FakeScript script;
  script.add(at(2, 4, "Found", 5));
  FrameChecker checker;
  script.everyCall = std::ref(checker);
  Call c;
  scan(c, d, 8, 0, script);
  EXPECT_STREQ(c.protocol, "Found");
  // The low 20 bits of context[0] hold the start. context[1] holds the frame length less 2 from
  // bit 16, the preemption level from bit 8 and the number of the next test in the low byte. The
  // 4-burst frame reported by test 5 is therefore (2 << 16) + 6.
  EXPECT_EQ(c.context[0], 2u);
  EXPECT_EQ(c.context[1], (2u << 16) + 6);
  // The next scan rebuilds the 4-burst frame at burst 2 and goes on with
  // test 6 there, then longer frames, then the next frame starts.
  script.visits.clear();
  scan(c, d, 8, 0, script);
  EXPECT_EQ(c.protocol[0], 0);
  ASSERT_FALSE(script.visits.empty());
  EXPECT_EQ(script.visits[0].start, 2);
  EXPECT_EQ(script.visits[0].length, 4);
  EXPECT_EQ(script.visits[0].test, 6);
  // Tests 6 to 27 make 22 visits, numbers 0 to 21, so visit 22 is the first test on the next
  // longer frame.
  EXPECT_EQ(script.visits[22].length, 5);
  EXPECT_EQ(script.visits[22].test, 0);
  EXPECT_EQ(starts(script), (std::set<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(checker.failures, 0);
}

TEST(FrameScan, EndMarkerEndsTheScan) {
  std::vector<int> d = ft::startEverywhere(4);
  FakeScript script;
  script.add(at(0, 2, "Found", 0));
  Call c;
  // All 20 bits of the start set mark the end, so no frame is looked at, not even the one the
  // script would report.
  c.context[0] = 0xFFFFF;
  c.device = c.obc = 5;
  scan(c, d, 4, 0, script);
  EXPECT_TRUE(script.visits.empty());
  EXPECT_EQ(c.protocol[0], 0);
  EXPECT_EQ(c.device, -1);  // outputs are still reset
  EXPECT_EQ(c.obc, -1);
  EXPECT_EQ(c.context[0], 0xFFFFFu);
}

TEST(FrameScan, ResumedFrameLongerThanTheSignalIsSkipped) {
  std::vector<int> d = ft::startEverywhere(4);
  FakeScript script;
  Call c;
  c.context[0] = 1;
  c.context[1] = 7u << 16;  // 9 bursts from burst 1: more than stored
  scan(c, d, 4, 0, script);
  // Burst 1 is given up altogether and not retried with shorter frames; the scan goes on at burst
  // 2, the last possible start of four bursts.
  EXPECT_EQ(starts(script), (std::set<int>{2}));
}

TEST(Dispatch, OutputsAreResetOncePerScan) {
  std::vector<int> d = ft::startEverywhere(3);
  FakeScript script;
  // An empty protocol name means the test declines. Both fakes sit on the same frame, test 3
  // before test 5, so what the first leaves behind can be seen in the result of the second.
  ft::Fake declines = at(0, 2, "", 3);  // writes numbers, then declines
  declines.device = 7;
  declines.misc = "left over";
  script.add(declines);
  ft::Fake reports = at(0, 2, "Found", 5);
  reports.obc = 9;
  script.add(reports);
  Call c;
  c.subDevice = 4;
  scan(c, d, 3, 0, script);
  EXPECT_STREQ(c.protocol, "Found");
  EXPECT_EQ(c.device, 7);  // what the declining test wrote stays visible
  EXPECT_STREQ(c.misc, "left over");
  EXPECT_EQ(c.obc, 9);
  EXPECT_EQ(c.subDevice, -1);  // reset before the scan
  EXPECT_EQ(c.hex[0], -1);
  EXPECT_EQ(c.context[1] & 0xFF, 6u);
}

TEST(Dispatch, TestsCannotLoseTheFrame) {
  // A test that moves pFrameEnd / nFrameL without reporting does not
  // disturb the tests after it.
  std::vector<int> d = ft::startEverywhere(4);
  FakeScript script;
  // Takes one more burst into the frame without reporting. The checker then compares the members
  // at test 27 and on the next frame with fresh values.
  ft::Fake sloppy = at(0, 2, "", 4);
  sloppy.absorb = 1;
  script.add(sloppy);
  FrameChecker checker;
  script.everyCall = std::ref(checker);
  Call c;
  scan(c, d, 4, 0, script);
  EXPECT_EQ(checker.failures, 0);
}

TEST(Dispatch, AbsorbedBurstsAreRecorded) {
  std::vector<int> d = ft::startEverywhere(8);
  FakeScript script;
  ft::Fake absorbs = at(0, 3, "Dittos", ft::kGap);
  absorbs.absorb = 4;
  script.add(absorbs);
  Call c;
  scan(c, d, 8, 0, script);
  EXPECT_EQ(c.context[0], 0u);
  // The recorded length includes the absorbed bursts: 3 + 4 = 7, stored as 7 - 2 = 5. The next
  // test is 11, as tryGap has index 10.
  EXPECT_EQ(c.context[1], (5u << 16) + 11);
}

// Preemption as a Sony decoding of 13 bursts raises it.
FakeScript sonyScript() {
  FakeScript script;
  // pendingLevel and pendingSpan only ask for preemption; it comes into force when a test reports,
  // here Sony itself.
  ft::Fake sony = at(0, 13, "Sony12", 17);
  sony.pendingLevel = 2;
  sony.pendingSpan = 13;
  script.add(sony);
  script.add(at(5, 2, "NamedGap", ft::kGap));  // ignores preemption
  for (int k = 1; k < 20; ++k) {
    ft::Fake async = at(k, 2, "Async" + std::to_string(k), 20);
    // Declines as soon as the live preemption level is above 0, so these fakes report only where
    // no preemption holds.
    async.declineAbove = 0;
    script.add(async);
  }
  // One burst longer than the Sony frame at the same start, to show that the preemption also
  // covers later frames from burst 0.
  ft::Fake sameStart = at(0, 14, "Async0", 20);
  sameStart.declineAbove = 0;
  script.add(sameStart);
  return script;
}

TEST(Preemption, PendingRequestHoldsForTheFrameStartsInside) {
  FakeScript script = sonyScript();
  auto d = ft::runFake(ft::startEverywhere(30), 30, 0, script, -1, -1, 4);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].protocol, "Sony12");
  // The bits from 20 up in context[0] hold the span still left, here the full 13.
  EXPECT_EQ(d[0].context[0], (13u << 20) + 0);
  EXPECT_EQ(d[0].context[1], (11u << 16) + (2u << 8) + 18);
  EXPECT_EQ(d[1].protocol, "NamedGap");
  EXPECT_EQ(d[1].context[0], (8u << 20) + 5);  // 13 - 5 frame starts
  // Async1 to Async12 start inside the 13 bursts and decline. At burst 13 the span is used up, so
  // neither level nor span is left in the context and context[1] is just the next test, 20 + 1.
  EXPECT_EQ(d[2].protocol, "Async13");
  EXPECT_EQ(d[2].context[0], 13u);  // the preemption has run out
  EXPECT_EQ(d[2].context[1], 21u);
  EXPECT_EQ(d[3].protocol, "Async14");
  for (const auto& v : script.visits) {
    if (v.test == 20 && v.start < 13) {
      // At burst 0 the level is still 0 for frames shorter than 13. In the 13-burst frame test 20
      // runs after Sony, test 17, and already sees level 2.
      EXPECT_EQ(v.preemptLevel, v.start == 0 && v.length < 13 ? 0 : 2)
          << v.start << " " << v.length;
    }
  }
}

TEST(Preemption, SetPreemptActsAtOnce) {
  std::vector<int> d = ft::startEverywhere(10);
  FakeScript script;
  // setPreempt needs no report, unlike a pending request. Its span is the length of the current
  // frame, 3, so it covers starts 2, 3 and 4 and is gone at burst 5.
  ft::Fake tdc = at(2, 3, "", 4);  // declines, but preempts
  tdc.action = [](FakeSignal& s) { s.setPreempt(3); };
  script.add(tdc);
  Call c;
  scan(c, d, 10, 0, script);
  for (const auto& v : script.visits) {
    const bool after =
        (v.start == 2 && (v.length > 3 || (v.length == 3 && v.test > 4))) ||
        (v.start > 2 && v.start < 5);
    if (after) {
      EXPECT_EQ(v.preemptLevel, 3) << v.start << " " << v.length;
    }
    if (v.start < 2 || v.start >= 5) {
      EXPECT_EQ(v.preemptLevel, 0) << v.start;
    }
  }
}

TEST(Preemption, SetPreemptKeepsTheStrongerOne) {
  std::vector<int> d = ft::startEverywhere(4);
  FakeScript script;
  int level = -1, span = -1;
  ft::Fake probe = at(0, 3, "", 4);
  probe.action = [&](FakeSignal& s) {
    s.setPreempt(2);  // 2, span 3
    s.setPreempt(1);  // weaker: ignored
    // setPreempt takes the span from nFrameL, so the test changes it by hand to ask for a shorter
    // and then a longer one. The dispatcher restores the frame afterwards.
    s.nFrameL = 2;
    s.setPreempt(2);  // same level, shorter span: ignored
    s.nFrameL = 4;
    s.setPreempt(2);  // same level, longer span
    level = s.nPreemptLevel;
    span = s.nPreemptSpan;
  };
  script.add(probe);
  Call c;
  scan(c, d, 4, 0, script);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(span, 4);
}

TEST(Preemption, DecliningTestsRequestAppliesToALaterDecoding) {
  std::vector<int> d = ft::startEverywhere(6);
  FakeScript script;
  // The request outlives the declining test. It takes effect when "Later" reports on the next
  // longer frame at the same start, which then records level 1 and span 2 although it asked for
  // nothing.
  ft::Fake xmp = at(1, 2, "", 0);  // writes its request, then declines
  xmp.pendingLevel = 1;
  xmp.pendingSpan = 2;
  script.add(xmp);
  script.add(at(1, 3, "Later", 12));
  Call c;
  scan(c, d, 6, 0, script);
  EXPECT_STREQ(c.protocol, "Later");
  EXPECT_EQ(c.context[0], (2u << 20) + 1);
  EXPECT_EQ(c.context[1], (1u << 16) + (1u << 8) + 13);
}

TEST(Preemption, WeakerRequestDoesNotReplaceTheLiveOne) {
  std::vector<int> d = ft::startEverywhere(6);
  FakeScript script;
  script.add(at(1, 2, "Found", 3));
  script.fakes[0].pendingLevel = 1;
  // The longer span of 9 does not help a request whose level is weaker: level 2 with span 5 stays
  // in the recorded context.
  script.fakes[0].pendingSpan = 9;
  Call c;
  c.context[0] = (5u << 20) + 1;  // resume at burst 1 under level 2, span 5
  c.context[1] = 2u << 8;
  scan(c, d, 6, 0, script);
  EXPECT_EQ(c.context[0], (5u << 20) + 1);
  EXPECT_EQ(c.context[1], (2u << 8) + 4);
}

TEST(Preemption, SpanCountsDownOverEveryBurst) {
  // Bursts 1 .. 3 start no frame, yet the span counts them.
  std::vector<int> d = {15000, 1000,  9000, 9000,  9000, 9000,  9000,
                        9000,  15000, 1000, 15000, 1000, 15000, 1000};
  FakeScript script;
  Call c;
  // Starts the scan with a live preemption of level 1 and span 5. At burst 4 the span is 5 - 4 = 1
  // and still holds; at burst 5 it is 0 and the level drops, although only bursts 0 and 4 started
  // frames until then.
  c.context[0] = 5u << 20;
  c.context[1] = 1u << 8;
  scan(c, d, 7, 0, script);
  for (const auto& v : script.visits) {
    if (v.start == 0) {
      EXPECT_EQ(v.preemptSpan, 5);
    }
    if (v.start == 4) {
      EXPECT_EQ(v.preemptSpan, 1);
    }
    if (v.start == 4) {
      EXPECT_EQ(v.preemptLevel, 1);
    }
    if (v.start == 5) {
      EXPECT_EQ(v.preemptLevel, 0);
    }
  }
  EXPECT_EQ(starts(script), (std::set<int>{0, 4, 5}));
}

TEST(Snapshot, SetzContextRecordsTheRunningTest) {
  std::vector<int> d = ft::startEverywhere(6);
  FakeScript script;
  int z0 = 0, z1 = 0;
  ft::Fake sejin = at(3, 2, "", 5);
  sejin.action = [&](FakeSignal& s) {
    // Comes before the snapshot so that level 1 and the span of 2, the frame length, are part of
    // it.
    s.setPreempt(1);
    s.setzContext();
    z0 = s.zContext[0];
    z1 = s.zContext[1];
  };
  script.add(sejin);
  Call c;
  scan(c, d, 6, 0, script);
  EXPECT_EQ(z0, (2 << 20) + 3);
  // The frame length of 2 is stored as 0, so only the level and the next test, 5 + 1, remain.
  EXPECT_EQ(z1, (1 << 8) + 6);
}

TEST(Snapshot, CleanupResetsTheBitBuffer) {
  std::vector<int> d = ft::startEverywhere(3);
  FakeScript script;
  // Stays false if the probe is not reached, so a skipped test call cannot pass as success.
  bool clean = false;
  ft::Fake probe = at(1, 2, "", 0);
  probe.action = [&](FakeSignal& s) {
    // Byte 3 is the last of the 32 bits read back below, so a cleanup that cleared only the start
    // of the buffer would be noticed.
    s.cBits[3] = 0xFF;
    s.nBit = 30;
    s.nPhase = 1;
    s.pBit = nullptr;
    s.cleanup();
    clean = s.nBit == 0 && s.nPhase == 0 && s.pBit == s.pFrame &&
            s.cBits[3] == 0 && s.getLsb(0, 32) == 0;
  };
  script.add(probe);
  Call c;
  scan(c, d, 3, 0, script);
  EXPECT_TRUE(clean);
}

}  // namespace
