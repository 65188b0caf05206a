// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kBitTime = 1000;  // us

// A start pulse of one bit time, then seven bits (bit 0 is always 0) as
// runs; trailing zeros merge into the gap.
vt::Train pid13Frame(int obc, int gap) {
  vt::Train t;
  t.mark(kBitTime).space(kBitTime);  // start pulse, bit 0
  for (int i = 0; i < 6; ++i)
    (obc >> i) & 1 ? t.mark(kBitTime) : t.space(kBitTime);
  return t.space(gap);
}

}  // namespace

TEST(Pid13, SixBitCommand) {
  auto d = vt::decodeOnce(pid13Frame(45, 30000), 38000);
  const vt::Decoding* p = vt::find(d, "pid-0013");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->obc, 45);
}

TEST(Pid13, TrailingZeroBitsLengthenTheRequiredGap) {
  // OBC 3 ends in four zero bits that the gap absorbs. The frame is 4 bit
  // times long; the gaps must cover it plus the absorbed zeros.
  vt::Train t;
  t.pair(9000, 30000);  // an unrelated burst before the frame
  t.append(pid13Frame(3, 30000));
  auto all = vt::decodeOnce(t, 38000);
  const vt::Decoding* p = vt::find(all, "pid-0013");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->obc, 3);

  // A gap in front that covers the frame but not the absorbed zeros.
  vt::Train tight;
  tight.pair(9000, 5000);
  tight.append(pid13Frame(3, 30000));
  EXPECT_EQ(vt::find(vt::decodeOnce(tight, 38000), "pid-0013"), nullptr);
}

// The gap bound is the frame plus the absorbed zeros less a fifth of a bit
// time, here 2850 + (5 - 0.2) * 950 = 7410 us exactly: a gap of that length
// is enough, one microsecond less is not.
TEST(Pid13, GapOfExactlyTheBoundIsEnough) {
  constexpr int kBit = 950;  // us; OBC 1 leaves five zeros to the gap
  for (int gap : {7410, 7409}) {
    vt::Train t;
    t.pair(9000, gap);  // the gap in front of the frame is the tighter one
    t.mark(kBit).space(kBit).mark(kBit).space(40000);
    auto d = vt::decodeOnce(t, 38000);
    const vt::Decoding* p = vt::find(d, "pid-0013");
    if (gap == 7410) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->obc, 1);
    } else {
      EXPECT_EQ(p, nullptr) << *p;
    }
  }
}

VT_SAMPLE(kTestPid13, "pid-0013", 38000, [] { return pid13Frame(45, 30000); });

// The rounding into start-pulse times, one duration of an OBC 45 frame
// changed to just inside and just outside: an off counts k times from
// k - 0.2 to k + 0.4 (the float sums end the window just below 1.4), an on
// from k - 0.4 to k + 0.2 (just below 1.2).
TEST(Pid13, RoundingEdges) {
  struct Case {
    int index, us;
    bool decodes;
  };
  const Case cases[] = {
      {1, 800, true},  {1, 799, false},   // an off from 0.8
      {1, 1399, true}, {1, 1400, false},  // to 1.4
      {2, 600, true},  {2, 599, false},   // an on from 0.6
      {2, 1199, true}, {2, 1200, false},  // to 1.2
  };
  const std::vector<int> clean = pid13Frame(45, 30000).durations();
  ASSERT_EQ(clean[1], kBitTime);
  ASSERT_EQ(clean[2], kBitTime);
  for (const Case& c : cases) {
    std::vector<int> d = clean;
    d[c.index] = c.us;
    auto r = vt::decodeAll(d, 38000, static_cast<int>(d.size() / 2), 0);
    const vt::Decoding* p = vt::find(r, "pid-0013");
    EXPECT_EQ(p != nullptr && p->obc == 45, c.decodes)
        << c.index << " " << c.us;
  }
}
