// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/registry.h"
#include "support/samples.h"
#include "support/signal_builder.h"

using namespace vespin;

namespace {

constexpr int kFreq = 40000;
constexpr int kT = 520;      // us: the time unit, also the mark
constexpr int kGap = 90000;  // us: gap after a frame

// The two symbols: a pulse and ten units of space, or two pulses one unit
// apart followed by eight units of space.
void single(vt::Train& t, int mark = kT) { t.pair(mark, 10 * kT); }
void twin(vt::Train& t, int mark = kT) { t.pair(mark, kT).pair(mark, 8 * kT); }

// A frame: the lead-in (one symbol: `twoLeadIns` chooses the two-burst
// one, with marks of `leadMark`), then for each bit, most significant
// first, the symbol pair single-twin for 0 and twin-single for 1: three
// bursts per bit.
vt::Train zenith(uint32_t bits, int count, bool twoLeadIns, int leadMark = kT) {
  vt::Train t;
  if (twoLeadIns)
    twin(t, leadMark);
  else
    single(t, leadMark);
  for (int i = count - 1; i >= 0; --i) {
    if ((bits >> i) & 1) {
      twin(t);
      single(t);
    } else {
      single(t);
      twin(t);
    }
  }
  return t.space(kGap);
}

std::string dump(const std::vector<vt::Decoding>& d) {
  std::ostringstream os;
  for (const auto& x : d) os << x << "\n";
  return os.str();
}

}  // namespace

// 1 + 7 x 3 = 22 bursts; the bits 1011001 fill byte 0 as 0xB2.
TEST(Zenith, SevenBitsOneLeadIn) {
  vt::Train t = zenith(0x59, 7, false);
  ASSERT_EQ(t.bursts(), 22);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Zenith") << dump(d);
  EXPECT_EQ(d[0].device, 7);
  EXPECT_EQ(d[0].subDevice, 0);
  EXPECT_EQ(d[0].obc, 0x59);
  EXPECT_EQ(d[0].hex[0], 0x59);
  EXPECT_EQ(d[0].misc, "no repeat");
  // The decoding asks for a preemption of level 1 over its 22 bursts.
  EXPECT_EQ(d[0].context[0] >> 20, 22u);
  EXPECT_EQ((d[0].context[1] >> 8) & 0xFF, 1u);
  EXPECT_EQ(d.size(), 1u) << dump(d);
}

TEST(Zenith, SevenBitsTwoLeadIns) {
  vt::Train t = zenith(0x59, 7, true);
  ASSERT_EQ(t.bursts(), 23);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Zenith") << dump(d);
  EXPECT_EQ(d[0].device, 7);
  EXPECT_EQ(d[0].subDevice, 1);
  EXPECT_EQ(d[0].obc, 0x59);
  EXPECT_EQ(d[0].hex[0], 0x59 + 128);
  EXPECT_EQ(d.size(), 1u) << dump(d);
}

// Eight bits: OBC is byte 0, without hex value, extra bytes or preemption.
TEST(Zenith, EightBits) {
  auto d = vt::decodeOnce(zenith(0xA7, 8, false), kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Zenith") << dump(d);
  EXPECT_EQ(d[0].device, 8);
  EXPECT_EQ(d[0].obc, 0xA7);
  EXPECT_EQ(d[0].hex[0], -1);
  EXPECT_EQ(d[0].misc, "no repeat");
  EXPECT_EQ((d[0].context[1] >> 8) & 0xFF, 0u);
}

// 17 bits (52 bursts): byte 0 is the OBC, bytes 1 and 2 go to misc.
TEST(Zenith, SeventeenBits) {
  uint32_t bits = 0x1A5C3;  // bytes 0xD2, 0xE1, 0x80
  vt::Train t = zenith(bits, 17, false);
  ASSERT_EQ(t.bursts(), 52);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Zenith") << dump(d);
  EXPECT_EQ(d[0].device, 17);
  EXPECT_EQ(d[0].subDevice, 0);
  EXPECT_EQ(d[0].obc, 0xD2);
  EXPECT_EQ(d[0].hex[0], -1);
  EXPECT_EQ(d[0].misc, "no repeat: E=E1.80");
}

TEST(Zenith, RepeatedFramesAreCopies) {
  vt::Train t = zenith(0x59, 7, false);
  t.repeat(3);
  auto d = vt::decodeOnce(t, kFreq);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "Zenith") << dump(d);
  EXPECT_EQ(d[0].obc, 0x59);
  EXPECT_EQ(d[0].misc, "+ 2 copies");
}

TEST(Zenith, Rejections) {
  auto isZenith = [](const std::vector<vt::Decoding>& d) {
    for (const auto& x : d)
      if (x.protocol == "Zenith") return true;
    return false;
  };
  // 13 bursts (four bits) are too few; 27 bursts (nine bits without a
  // lead-in) are no whole number of bit groups after one or two lead-ins.
  EXPECT_FALSE(isZenith(vt::decodeOnce(zenith(0x5, 4, false), kFreq)));
  vt::Train noLead;
  for (int i = 0; i < 9; ++i) {
    single(noLead);
    twin(noLead);
  }
  noLead.space(kGap);
  ASSERT_EQ(noLead.bursts(), 27);
  EXPECT_FALSE(isZenith(vt::decodeOnce(noLead, kFreq)));

  // A lead-in mark of 900 us: the longest off (5200 us) is under six times
  // the longest mark; 850 us still passes.
  EXPECT_FALSE(isZenith(vt::decodeOnce(zenith(0x59, 7, false, 900), kFreq)));
  EXPECT_TRUE(isZenith(vt::decodeOnce(zenith(0x59, 7, false, 850), kFreq)));

  // A 1 group whose long burst is only 3.5 times the short one.
  vt::Train weak;
  single(weak);
  weak.pair(kT, kT).pair(kT, 6 * kT);  // x = 2T, y = 7T
  single(weak);
  for (int i = 0; i < 6; ++i) {
    single(weak);
    twin(weak);
  }
  weak.space(kGap);
  ASSERT_EQ(weak.bursts(), 22);
  EXPECT_FALSE(isZenith(vt::decodeOnce(weak, kFreq)));

  // A 0 group whose third burst is not four times the second.
  vt::Train shortThird;
  single(shortThird);
  single(shortThird);
  shortThird.pair(kT, kT).pair(kT, 6 * kT);  // y = 2T, z = 7T
  for (int i = 0; i < 6; ++i) {
    single(shortThird);
    twin(shortThird);
  }
  shortThird.space(kGap);
  EXPECT_FALSE(isZenith(vt::decodeOnce(shortThird, kFreq)));

  // A frame without a long gap after it.
  vt::Train close = zenith(0x59, 7, false);
  close.append(zenith(0x59, 7, false));
  std::vector<int> d = close.durations();
  d[43] = 12 * kT;  // the first frame's trailing gap, under four longest offs
  EXPECT_FALSE(isZenith(vt::decodeAll(d, kFreq, 44, 0)));
}

VT_SAMPLE(kTestZenith, "Zenith", kFreq, [] { return zenith(0xA7, 8, false); });
