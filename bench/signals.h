// SPDX-License-Identifier: GPL-2.0-or-later
// The realistic signal mix of the decoder benchmark, written from each
// protocol's public timing the way a remote sends a short key press: NEC
// with two dittos, RC5, RC6 mode 0, Sony12 (three frames), Kaseikyo
// (Panasonic), XMP (a frame and its repeat) and an unknown raw signal of 60
// bursts. Each is given to the decoder as a once part, as the export does.
#ifndef TAVREL_BENCH_SIGNALS_H
#define TAVREL_BENCH_SIGNALS_H

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/signal_builder.h"

namespace bench {

struct BenchSignal {
  std::string name;
  int freq;               // Hz
  std::vector<int> data;  // on, off, ...
  int bursts() const { return static_cast<int>(data.size() / 2); }
};

// NEC: 9 ms / 4.5 ms lead-in, 32 bits (device, ~device, command, ~command)
// of 560 us marks and 560 / 1690 us spaces, stop mark; frames and dittos
// every 108 ms.
inline BenchSignal necWithDittos() {
  constexpr int kPeriod = 108000, kUnit = 560, kOne = 1690;
  vt::Train t;
  t.pair(9000, 4500)
      .pulseDistance(0xF708FB04u, 32, vt::kLsbFirst, kUnit, kUnit, kOne);
  int frame = 9000 + 4500 + kUnit;
  for (int i = 0; i < 32; ++i)
    frame += kUnit + ((0xF708FB04u >> i & 1) ? kOne : kUnit);
  t.mark(kUnit).space(kPeriod - frame);
  for (int i = 0; i < 2; ++i)
    t.pair(9000, 2250).mark(kUnit).space(kPeriod - 9000 - 2250 - kUnit);
  return {"NEC+2 dittos", 38000, t.durations()};
}

// RC5: 889 us half-bits, start bits 1 1, toggle, 5 device and 6 command
// bits, most significant first; a 1 is space then mark.
inline BenchSignal rc5() {
  constexpr int kHalf = 889;
  vt::Train t;
  t.mark(kHalf);  // second half of the first start bit
  t.biphase(1 << 12 | 0 << 11 | 5 << 6 | 53, 13, vt::kMsbFirst, kHalf, true);
  return {"RC5", 36000, t.durations(89000)};
}

// RC6 mode 0: 6T / 2T leader (T = 444 us), start bit 1, mode 000, the
// trailer bit with 2T halves, 8 device and 8 command bits; a 1 is mark
// then space.
inline BenchSignal rc6() {
  constexpr int kT = 444;
  vt::Train t;
  t.mark(6 * kT).space(2 * kT);
  t.biphase(1, 1, vt::kMsbFirst, kT, false);
  t.biphase(0, 3, vt::kMsbFirst, kT, false);
  t.biphase(0, 1, vt::kMsbFirst, 2 * kT, false);
  t.biphase(0x1234, 16, vt::kMsbFirst, kT, false);
  return {"RC6", 36000, t.durations(83000)};
}

// Sony12: 2400 / 600 us lead-in, 7 command and 5 device bits LSB first
// (1200 or 600 us marks, 600 us spaces), three frames 45 ms apart.
inline BenchSignal sony12() {
  constexpr int kUnit = 600, kPeriod = 45000;
  const uint32_t value = 21 | 1 << 7;  // command 21, device 1
  vt::Train t;
  for (int f = 0; f < 3; ++f) {
    t.pair(4 * kUnit, kUnit);
    t.pulseWidth(value, 12, vt::kLsbFirst, kUnit, 2 * kUnit, kUnit);
    int length = 5 * kUnit;
    for (int i = 0; i < 12; ++i) length += ((value >> i & 1) ? 3 : 2) * kUnit;
    t.space(kPeriod - length);
  }
  return {"Sony12 x3", 40000, t.durations()};
}

// Kaseikyo (Panasonic): 3456 / 1728 us lead-in, 48 bits LSB first of 432
// us marks and 432 / 1296 us spaces, stop mark.
inline BenchSignal kaseikyo() {
  constexpr int kUnit = 432, kOne = 1296;
  const int bytes[] = {0x02, 0x20, 0x80, 0x00, 0x3D, 0xBD};
  vt::Train t;
  t.pair(3456, 1728);
  for (int b : bytes)
    t.pulseDistance(static_cast<uint64_t>(b), 8, vt::kLsbFirst, kUnit, kUnit,
                    kOne);
  t.mark(kUnit).space(74000);
  return {"Kaseikyo", 37000, t.durations()};
}

// XMP: 16 nibbles, each a 210 us mark and a space that makes the burst
// (nibble + 7) units of 136.7 us long, a 13.8 ms gap after nibble 7; both
// halves carry a checksum nibble. A first frame and its repeat.
inline BenchSignal xmp() {
  constexpr double kUnit = 136.7;
  constexpr int kMark = 210, kHalfGap = 13800, kFrameGap = 80000;
  vt::Train t;
  for (int toggle : {0, 8}) {
    int p[16] = {1, 0, 2, 15, 4, 4, 2, 7, 1, 0, toggle, 2, 3, 5, 0, 0};
    int a = 0, b = 0;
    for (int i = 0; i < 8; ++i) a += p[i], b += p[i + 8];
    p[1] = (16 - a % 16) % 16;
    p[9] = (16 - b % 16) % 16;
    for (int i = 0; i < 16; ++i) {
      t.pair(kMark, static_cast<int>(std::lround((p[i] + 7) * kUnit)) - kMark);
      if (i == 7) t.pair(kMark, kHalfGap);
    }
    t.pair(kMark, kFrameGap);
  }
  return {"XMP x2", 38000, t.durations()};
}

// 60 bursts of random marks and spaces that no protocol claims.
inline BenchSignal unknownRaw() {
  std::mt19937 rng(12345);
  vt::Train t;
  for (int i = 0; i < 60; ++i) {
    int on = 250 + static_cast<int>(rng() % 1500);
    int off = 250 + static_cast<int>(rng() % 4000);
    t.pair(on, i == 59 ? 60000 : off);
  }
  return {"unknown 60-burst", 38000, t.durations()};
}

inline std::vector<BenchSignal> signalMix() {
  return {necWithDittos(), rc5(), rc6(),       sony12(),
          kaseikyo(),      xmp(), unknownRaw()};
}

}  // namespace bench

#endif  // TAVREL_BENCH_SIGNALS_H
