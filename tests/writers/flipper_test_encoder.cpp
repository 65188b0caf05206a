#include "writers/flipper_test_encoder.h"

namespace ft {

namespace {

// A lead-in, then `count` bits of `bits` least significant first as pulse
// distances, and a stop mark.
vt::Train pulseDistance(int leadOn, int leadOff, uint64_t bits, int count,
                        int unit, int zeroOff, int oneOff) {
  vt::Train t;
  t.pair(leadOn, leadOff)
      .pulseDistance(bits, count, vt::kLsbFirst, unit, zeroOff, oneOff)
      .mark(unit);
  return t;
}

// NEC timing: 9 ms / 4.5 ms lead-in, 560 us unit, long space 3 units.
vt::Train nec(uint64_t bits, int count) {
  return pulseDistance(9000, 4500, bits, count, 560, 560, 1690);
}

uint64_t inv(uint64_t v, int count) {
  return ~v & ((uint64_t(1) << count) - 1);
}

// Kaseikyo: maker code, parity nibble | genre1, genre2 | command low
// nibble, command high bits | id, XOR of the three bytes before.
vt::Train kaseikyo(uint32_t a, uint32_t c) {
  const uint64_t maker = (a >> 8) & 0xFFFF;
  const uint64_t nibbles = maker ^ (maker >> 8);
  const uint64_t parity = (nibbles ^ (nibbles >> 4)) & 0xF;
  const uint64_t b2 = parity | ((a >> 4) & 0xF) << 4;
  const uint64_t b3 = (a & 0xF) | (c & 0xF) << 4;
  const uint64_t b4 = ((c >> 4) & 0x3F) | ((a >> 24) & 3) << 6;
  const uint64_t b5 = b2 ^ b3 ^ b4;
  const uint64_t bits = maker | b2 << 16 | b3 << 24 | b4 << 32 | b5 << 40;
  return pulseDistance(3456, 1728, bits, 48, 432, 432, 1296);
}

// RC5: S1, S2 (0 in the extended form), toggle, 5 address bits, 6
// command bits, bi-phase with 889 us halves, a 1 rising.
vt::Train rc5(uint32_t a, uint32_t c, bool extended, int toggle) {
  const uint64_t bits = 1u << 13 | (extended ? 0u : 1u) << 12 |
                        uint64_t(toggle & 1) << 11 | (a & 0x1F) << 6 |
                        (c & 0x3F);
  vt::Train t;
  t.biphase(bits, 14, vt::kMsbFirst, 889, true);
  return t;
}

// RC6 mode 0: leader 2666/889, start 1, mode 000, the toggle with double
// width, address and command bytes, 444 us halves, a 1 falling.
vt::Train rc6(uint32_t a, uint32_t c, int toggle) {
  vt::Train t;
  t.mark(2666).space(889);
  t.biphase(0b1000, 4, vt::kMsbFirst, 444, false);
  t.biphase(toggle & 1, 1, vt::kMsbFirst, 888, false);
  t.biphase((a & 0xFF) << 8 | (c & 0xFF), 16, vt::kMsbFirst, 444, false);
  return t;
}

// SIRC: 2400/600 lead-in, 7 command bits then the address bits, marks of
// 1200 (1) or 600 (0) us, spaces of 600; no stop mark.
vt::Train sirc(uint32_t a, uint32_t c, int addressBits) {
  vt::Train t;
  t.pair(2400, 600).pulseWidth((c & 0x7F) | uint64_t(a) << 7, 7 + addressBits,
                               vt::kLsbFirst, 600, 1200, 600);
  return t;
}

}  // namespace

Sent encode(const std::string& p, uint32_t a, uint32_t c, int toggle) {
  const uint64_t A = a, C = c;
  if (p == "NEC")
    return {nec((A & 0xFF) | inv(A & 0xFF, 8) << 8 | (C & 0xFF) << 16 |
                    inv(C & 0xFF, 8) << 24,
                32),
            38000};
  if (p == "NECext") return {nec((A & 0xFFFF) | (C & 0xFFFF) << 16, 32), 38000};
  if (p == "NEC42")
    return {nec((A & 0x1FFF) | inv(A & 0x1FFF, 13) << 13 | (C & 0xFF) << 26 |
                    inv(C & 0xFF, 8) << 34,
                42),
            38000};
  if (p == "Samsung32")
    return {pulseDistance(4500, 4500,
                          (A & 0xFF) | (A & 0xFF) << 8 | (C & 0xFF) << 16 |
                              inv(C & 0xFF, 8) << 24,
                          32, 560, 560, 1690),
            38000};
  if (p == "Pioneer")
    return {pulseDistance(8500, 4250,
                          (A & 0xFF) | inv(A & 0xFF, 8) << 8 |
                              (C & 0xFF) << 16 | inv(C & 0xFF, 8) << 24,
                          32, 560, 560, 1690),
            40000};
  if (p == "Kaseikyo") return {kaseikyo(a, c), 37000};
  if (p == "RC5") return {rc5(a, c, false, toggle), 36000};
  if (p == "RC5X") return {rc5(a, c, true, toggle), 36000};
  if (p == "RC6") return {rc6(a, c, toggle), 36000};
  if (p == "SIRC") return {sirc(a, c, 5), 40000};
  if (p == "SIRC15") return {sirc(a, c, 8), 40000};
  if (p == "SIRC20") return {sirc(a, c, 13), 40000};
  if (p == "RCA")
    return {pulseDistance(4000, 4000,
                          (A & 0xF) | (C & 0xFF) << 4 | inv(A & 0xF, 4) << 12 |
                              inv(C & 0xFF, 8) << 16,
                          24, 500, 1000, 2000),
            38000};
  return {};
}

}  // namespace ft
