// SPDX-License-Identifier: GPL-2.0-or-later
// The frame view reads the frame under test as the Signal holds it, also
// after a test has moved the frame's end.
#include "core/frame_view.h"

#include <gtest/gtest.h>

#include "primitives/signal_over.h"

namespace {

TEST(FrameView, ReadsTheFrameUnderTest) {
  // Three bursts once, two repeated; the frame is bursts 1 and 2.
  SignalOver s({500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400}, 3, 2);
  s.frame(1, 2);
  const FrameView f = s->view();
  EXPECT_EQ(f.length(), 2);
  EXPECT_EQ(f.first(), s->pDuration + 2);
  EXPECT_EQ(f.gapPtr(), s->pDuration + 5);
  EXPECT_EQ(f[0], 700);
  EXPECT_EQ(f[-1], 600);  // the off in front of the frame
  EXPECT_EQ(f.gap(), 1000);
  EXPECT_EQ(f.repeatPart(), s->pDuration + 6);
  EXPECT_EQ(f.repeatBursts(), 2);
  EXPECT_EQ(&f.on(), &s->sOn);
  EXPECT_EQ(&f.burst(), &s->sBurst);

  // A test that absorbs the next burst moves the end; the view follows.
  s->pFrameEnd += 2;
  s->nFrameL += 1;
  EXPECT_EQ(f.length(), 3);
  EXPECT_EQ(f.gap(), 1200);
}

TEST(FrameView, CountsTheStoredFloats) {
  // Three bursts once, two repeated and their copy, then the four zeros.
  SignalOver s({500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400}, 3, 2);
  s.frame(0, 3);
  const FrameView f = s->view();
  EXPECT_EQ(f.storedCount(), 2 * (3 + 2 * 2) + 4);
  EXPECT_EQ(f.durations() + f.storedCount(), s->pStoredEnd);
  EXPECT_EQ(f.durations()[f.storedCount() - 1], 0);
}

TEST(FrameView, FramingAsTheSignalAnswersIt) {
  SignalOver s({500, 600, 700, 800}, 2, 0);
  s.frame(0, 2);
  const FrameView f = s->view();
  for (float gap : {999.0f, 1000.0f, 1001.0f}) {
    s->framedGap = s->leftGap = gap;
    EXPECT_EQ(f.framed(1000), s->framed(1000) != 0) << gap;
    EXPECT_EQ(f.framedLeft(1000), s->framedLeft(1000) != 0) << gap;
  }
}

}  // namespace
