// The writer's nominal frames against the separate test encoder: two
// encodings from the public timings must agree duration for duration, for
// every protocol and fields that set each bit position.
#include "flipper_nominal.h"

#include <gtest/gtest.h>

#include <vector>

#include "writers/flipper_test_encoder.h"

namespace {

using namespace tavrel::flipper;

struct Width {
  Protocol protocol;
  int address_bits, command_bits;
} const kWidths[] = {
    {Protocol::kNec, 8, 8},     {Protocol::kNecExt, 16, 16},
    {Protocol::kNec42, 13, 8},  {Protocol::kSamsung32, 8, 8},
    {Protocol::kPioneer, 8, 8}, {Protocol::kKaseikyo, 26, 10},
    {Protocol::kRc5, 5, 6},     {Protocol::kRc5x, 5, 6},
    {Protocol::kRc6, 8, 8},     {Protocol::kSirc, 5, 7},
    {Protocol::kSirc15, 8, 7},  {Protocol::kSirc20, 13, 7},
    {Protocol::kRca, 4, 8},
};

// Field values: none, all and alternating bits, and each bit alone.
std::vector<uint32_t> values(int bits) {
  const uint32_t all = (1u << bits) - 1;
  std::vector<uint32_t> out = {0, all, 0x55555555u & all, 0xAAAAAAAAu & all};
  for (int k = 0; k < bits; ++k) out.push_back(1u << k);
  return out;
}

TEST(FlipperNominal, AgreesWithTheTestEncoder) {
  for (const Width& w : kWidths) {
    const char* name = protocol_name(w.protocol);
    for (uint32_t a : values(w.address_bits)) {
      for (uint32_t c : values(w.command_bits)) {
        for (int toggle = 0; toggle < (has_toggle(w.protocol) ? 2 : 1);
             ++toggle) {
          std::vector<int> want =
              ft::encode(name, a, c, toggle).frame.durations();
          want.pop_back();  // the test encoder's final gap
          EXPECT_EQ(nominal_frame({w.protocol, a, c}, toggle), want)
              << name << " " << std::hex << a << " " << c << " " << toggle;
        }
      }
    }
    EXPECT_EQ(ft::encode(name, 0, 0).carrier, nominal_carrier(w.protocol))
        << name;
  }
}

TEST(FlipperNominal, KaseikyoBytes) {
  // Panasonic's maker code 0x2002 has parity nibble 0, Denon's 0x3254 too;
  // 0x1234 has 1 ^ 2 ^ 3 ^ 4 = 4.
  EXPECT_EQ(kaseikyo_parity(0x2002), 0);
  EXPECT_EQ(kaseikyo_parity(0x3254), 0);
  EXPECT_EQ(kaseikyo_parity(0x1234), 4);
  EXPECT_EQ(
      kaseikyo_bytes(0x0120028D, 0x13),
      (std::vector<int>{0x02, 0x20, 0x80, 0x3D, 0x41, 0x80 ^ 0x3D ^ 0x41}));
  EXPECT_EQ(
      kaseikyo_bytes(0x01123456 | 0x02000000, 0x3FF),
      (std::vector<int>{0x34, 0x12, 0x54, 0xF6, 0xFF, 0x54 ^ 0xF6 ^ 0xFF}));
}

TEST(FlipperNominal, FramesEndWithTheirLastMark) {
  for (const Width& w : kWidths) {
    // All-zero RC5 and RC6 data end with a space after the last mark:
    // it belongs to the gap.
    std::vector<int> f = nominal_frame({w.protocol, 0, 0});
    EXPECT_EQ(f.size() % 2, 1u) << protocol_name(w.protocol);
  }
}

}  // namespace
