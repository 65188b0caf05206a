// Broadlink packets: ticks, the byte layout, long durations and padding,
// checked by decoding packets back to durations.
#include "broadlink_packet.h"

#include <gtest/gtest.h>

#include <cmath>

using tavrel::base64;
using tavrel::broadlink_packet;
using tavrel::broadlink_ticks;

namespace {

// Reads a packet back: its durations in ticks, with the zero-tick entries
// that join the pieces of a long duration folded into it. Fails the test
// on a malformed packet.
std::vector<long long> read_back(const std::vector<uint8_t>& p) {
  std::vector<long long> ticks;
  EXPECT_GE(p.size(), 4u);
  EXPECT_EQ(p.size() % 16, 0u);
  EXPECT_EQ(p[0], 0x26);
  EXPECT_EQ(p[1], 0);
  size_t length = p[2] | p[3] << 8;
  EXPECT_LE(4 + length, p.size());
  EXPECT_LT(p.size() - (4 + length), 16u);
  for (size_t i = 4 + length; i < p.size(); ++i) EXPECT_EQ(p[i], 0) << i;
  std::vector<long long> entries;
  for (size_t i = 4; i < 4 + length;) {
    if (p[i] != 0) {
      entries.push_back(p[i++]);
    } else {
      EXPECT_LE(i + 3, 4 + length);
      entries.push_back(p[i + 1] << 8 | p[i + 2]);
      i += 3;
    }
  }
  // A zero between two entries joins them into one duration.
  for (size_t k = 0; k < entries.size(); ++k) {
    long long d = entries[k];
    while (k + 2 < entries.size() && entries[k + 1] == 0) {
      d += entries[k + 2];
      k += 2;
    }
    ticks.push_back(d);
  }
  return ticks;
}

}  // namespace

TEST(BroadlinkTicks, RoundedToTheNearest) {
  // One tick is 269/8192 ms = 32.8369... us; half a tick 16.418 us.
  struct {
    long long us, ticks;
  } cases[] = {{0, 0},      {-5, 0},          {16, 0},          {17, 1},
               {32, 1},     {49, 1},          {50, 2},          {8389, 255},
               {8390, 256}, {2151983, 65535}, {2151984, 65536}, {9000, 274}};
  for (const auto& c : cases) EXPECT_EQ(broadlink_ticks(c.us), c.ticks) << c.us;
}

TEST(BroadlinkPacket, ByteLayout) {
  struct {
    std::vector<int> us;
    std::vector<uint8_t> bytes;
  } cases[] = {
      // 255 ticks fit one byte, 256 take three; 0 takes three.
      {{8389, 8390},
       {0x26, 0, 4, 0, 0xFF, 0, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{0, 32}, {0x26, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Twelve one-byte durations fill sixteen bytes without padding; a
      // thirteenth needs a second block.
      {std::vector<int>(12, 32),
       {0x26, 0, 12, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {std::vector<int>(13, 32),
       {0x26, 0, 13, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1,    0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // 65535 ticks in one entry; 65536 in two pieces joined by a zero.
      {{560, 2151983},
       {0x26, 0, 4, 0, 17, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{560, 2151984},
       {0x26, 0, 8, 0, 17, 0, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto packet = broadlink_packet(c.us);
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(*packet, c.bytes) << c.us.size();
  }
}

TEST(BroadlinkPacket, DecodesBackToTheRoundedDurations) {
  std::vector<std::vector<int>> signals = {
      {9000, 4500, 560, 560, 560, 1690, 560, 40000},
      {889, 889, 1778, 889, 889, 89000},
      {100, 300000000},  // five minutes: many pieces
      {17, 49, 50, 8000, 70000, 2200000, 4400000, 65535},
  };
  for (const auto& us : signals) {
    auto packet = broadlink_packet(us);
    ASSERT_TRUE(packet.has_value());
    std::vector<long long> expected;
    for (int d : us) expected.push_back(broadlink_ticks(d));
    EXPECT_EQ(read_back(*packet), expected);
    // Every tick count is within half a tick of the microseconds.
    for (size_t k = 0; k < us.size(); ++k)
      EXPECT_LE(std::fabs(expected[k] * 269000.0 / 8192 - us[k]),
                269000.0 / 8192 / 2);
  }
}

TEST(BroadlinkPacket, LengthFieldLimit) {
  // 65535 duration bytes fit the length field, 65536 do not.
  std::vector<int> fits(65535, 32), over(65536, 32);
  auto packet = broadlink_packet(fits);
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ((*packet)[2], 0xFF);
  EXPECT_EQ((*packet)[3], 0xFF);
  EXPECT_FALSE(broadlink_packet(over).has_value());
}

TEST(Base64, KnownVectors) {
  struct {
    std::string bytes, text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {std::string("\xFF\xFE\0", 3), "//4A"}};
  for (const auto& c : cases)
    EXPECT_EQ(base64(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())),
              c.text);
}
