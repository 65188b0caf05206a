// SPDX-License-Identifier: GPL-2.0-or-later
// Reproducers of the decoder fuzz target's findings, through Vespin.
#include <gtest/gtest.h>

#include <vector>

#include "core/registry.h"
#include "vespin.h"

using namespace vespin;

namespace {

struct Call {
  char protocol[256] = "", misc[256] = "", error[256] = "";
  int device = -1, subDevice = -1, obc = -1, hex[4] = {-1, -1, -1, -1};
};

}  // namespace

// A context that resumes the gap test on a frame of 200 bursts, longer
// than the bit buffer holds: the test turns the frame away (it used to
// assert the buffer's capacity first, which aborts a build with
// assertions), and the scan goes on to the frames after it.
TEST(FuzzRegression, ResumedFrameLongerThanTheBitBuffer) {
  constexpr int kBursts = 250;
  std::vector<int> d;
  for (int i = 0; i < kBursts; ++i) {
    d.push_back(560);
    d.push_back(1690);
  }
  constexpr unsigned kFrameLength = 200;  // bursts
  unsigned context[2] = {0, (kFrameLength - 2) << 16 | kTestGap};
  Call c;
  Vespin(context, d.data(), 38000, kBursts, 0, c.protocol, &c.device,
         &c.subDevice, &c.obc, c.hex, c.misc, c.error);
  EXPECT_STREQ(c.protocol, "");
  EXPECT_EQ(c.device, -1);
  EXPECT_STREQ(c.misc, "");
}
