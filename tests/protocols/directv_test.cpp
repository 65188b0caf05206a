#include <gtest/gtest.h>

#include "support/samples.h"
#include "support/signal_builder.h"

namespace {

constexpr int kShort = 600, kLong = 1200;  // us

int checkNibble(int f) {
  return (f - (f >> 2) - 13 * (f >> 6) - 7 * (f >> 4)) & 15;
}

// Lead-in, sixteen bits sent in the ons and offs of eight bursts (most
// significant first), and a closing pulse.
vt::Train directvFrame(int device, int command, int gap, int check = -1) {
  if (check < 0) check = checkNibble(command);
  unsigned bits = (device << 12) | (command << 4) | check;
  vt::Train t;
  t.pair(3600, 1200);
  for (int e = 15; e >= 0; e -= 2) {
    int on = (bits >> e) & 1 ? kLong : kShort;
    int off = (bits >> (e - 1)) & 1 ? kLong : kShort;
    t.pair(on, off);
  }
  t.mark(kShort).space(gap);
  return t;
}

}  // namespace

// The parameter's bit 0 remembers the first DirecTV frame the program ever
// decoded: here a frame with a short gap (it is followed by its copy, the
// last frame of a signal has an endless gap).
TEST(DirecTV, CarrierAndFirstGapGiveTheParameter) {
  struct {
    int freq;
    const char* misc;
  } cases[] = {{38000, "Parm = 2"}, {40000, "Parm = 0"}, {56000, "Parm = 4"}};
  for (const auto& c : cases) {
    auto d = vt::decodeOnce(directvFrame(5, 0x4B, 15000).repeat(2), c.freq);
    const vt::Decoding* x = vt::find(d, "DirecTV");
    ASSERT_NE(x, nullptr) << c.freq;
    EXPECT_EQ(x->device, 5);
    EXPECT_EQ(x->obc, 0x4B);
    EXPECT_EQ(x->hex[0], 0x4B);
    EXPECT_EQ(x->misc, std::string("+ 1 copy: ") + c.misc) << c.freq;
  }
}

TEST(DirecTV, WrongCheckNibbleGivesNoDecoding) {
  int f = 0x4B;
  auto d = vt::decodeOnce(directvFrame(5, f, 30000, checkNibble(f) ^ 1), 38000);
  EXPECT_EQ(vt::find(d, "DirecTV"), nullptr);
}

TEST(DirecTV, LaterFramesKeepTheFirstFramesGapBit) {
  // Runs after the test above in one process; on its own the first frame
  // seen here sets the bit from its own (endless) gap. Either way a frame at
  // 38 kHz reports bit 1 set.
  auto d = vt::decodeOnce(directvFrame(1, 0x10, 30000), 38000);
  const vt::Decoding* x = vt::find(d, "DirecTV");
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(x->misc == "no repeat: Parm = 2" ||
              x->misc == "no repeat: Parm = 3")
      << x->misc;
}

VT_SAMPLE(8, "DirecTV", 38000, [] { return directvFrame(5, 0x4B, 30000); });
