// SPDX-License-Identifier: GPL-2.0-or-later
// The byte layout of one decoder fuzz input, shared by the fuzz target, the
// seed recorder and the worst-case timer, so that a corpus file means the
// same call sequence to all of them.
//
//   int32  freq               carrier frequency (Hz), any value
//   uint16 single             once-part bursts, taken modulo kMaxCount + 1
//   uint16 repeat             repeat-part bursts, taken modulo kMaxCount + 1
//   uint8  device option      below 128: no option (-1); else -(v - 128),
//                             so 0, -1 (no option) and -2 .. -127 (extra
//                             part of that many bursts after the repeat)
//   uint8  level option       k = v % 7: 0 gives -1 (level 2), else
//                             -(k + 1), levels 2 .. 7
//   uint8  context words      n = v % 11, then n uint32 words 0 .. n-1;
//                             the others start at zero
//   durations                 uint16 each; 0xFFFF escapes to an int32 that
//                             follows (huge, negative, exact values)
//
// All numbers are little-endian. When the input holds fewer durations than
// the counts ask for, the ones it holds are used again in turn (zeros when
// it holds none); surplus durations are ignored.
#ifndef TAVREL_FUZZ_VESPIN_INPUT_H
#define TAVREL_FUZZ_VESPIN_INPUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vfuzz {

// Largest once or repeat part (bursts): a few hundred, beyond anything a
// LIRC rendering (at most 128 bursts) or a learned code holds.
constexpr int kMaxCount = 300;
// Context words the harness owns; levels up to 7 use words 0 .. 5.
constexpr int kContextWords = 10;
// Escape value of a 16-bit duration: an int32 follows.
constexpr uint16_t kWideDuration = 0xFFFF;
// Level options: 7 values, levels 2 (no option) to 7.
constexpr int kLevelChoices = 7;
// Device option values at or above this byte value carry an option.
constexpr int kDeviceOptionBase = 128;

struct Call {
  int freq = 0;
  int single = 0;
  int repeat = 0;
  int device = -1;     // option input, set again before every call
  int subDevice = -1;  // option input, set again before every call
  unsigned context[kContextWords] = {};
  std::vector<int> bursts;  // exactly the durations the counts ask for
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool has(size_t n) const { return static_cast<size_t>(end_ - p_) >= n; }
  uint32_t u(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && p_ < end_; ++i)
      v |= static_cast<uint32_t>(*p_++) << (8 * i);
    return v;
  }
  bool done() const { return p_ >= end_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// Durations the counts ask for: once and repeat part, plus the extra part
// when the device option asks for one and there is a repeat part.
inline size_t durationCount(const Call& c) {
  size_t bursts = static_cast<size_t>(c.single) + c.repeat;
  if (c.repeat > 0 && c.device < -1) bursts += static_cast<size_t>(-c.device);
  return 2 * bursts;
}

inline Call parse(const uint8_t* data, size_t size) {
  Reader r(data, size);
  Call c;
  c.freq = static_cast<int>(r.u(4));
  c.single = static_cast<int>(r.u(2) % (kMaxCount + 1));
  c.repeat = static_cast<int>(r.u(2) % (kMaxCount + 1));
  int dev = static_cast<int>(r.u(1));
  c.device = dev < kDeviceOptionBase ? -1 : -(dev - kDeviceOptionBase);
  int level = static_cast<int>(r.u(1)) % kLevelChoices;
  c.subDevice = level == 0 ? -1 : -(level + 1);
  int words = static_cast<int>(r.u(1)) % (kContextWords + 1);
  for (int i = 0; i < words; ++i) c.context[i] = r.u(4);
  std::vector<int> given;
  size_t wanted = durationCount(c);
  while (!r.done() && given.size() < wanted) {
    uint32_t d = r.u(2);
    given.push_back(d == kWideDuration ? static_cast<int>(r.u(4))
                                       : static_cast<int>(d));
  }
  c.bursts.resize(wanted);
  for (size_t i = 0; i < wanted; ++i)
    c.bursts[i] = given.empty() ? 0 : given[i % given.size()];
  return c;
}

inline void put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

// The input that parse() reads back as c (counts up to kMaxCount, device
// options down to -127, levels 2 .. 7).
inline std::vector<uint8_t> serialize(const Call& c) {
  std::vector<uint8_t> out;
  put(out, static_cast<uint32_t>(c.freq), 4);
  put(out, static_cast<uint32_t>(c.single), 2);
  put(out, static_cast<uint32_t>(c.repeat), 2);
  put(out, c.device < -1 ? kDeviceOptionBase - c.device : 0, 1);
  int level = c.subDevice < -1 ? -c.subDevice : 2;
  put(out, static_cast<uint32_t>(level - 1) % kLevelChoices, 1);
  int words = kContextWords;
  while (words > 0 && c.context[words - 1] == 0) --words;
  put(out, static_cast<uint32_t>(words), 1);
  for (int i = 0; i < words; ++i) put(out, c.context[i], 4);
  for (int d : c.bursts) {
    if (d >= 0 && d < kWideDuration) {
      put(out, static_cast<uint32_t>(d), 2);
    } else {
      put(out, kWideDuration, 2);
      put(out, static_cast<uint32_t>(d), 4);
    }
  }
  return out;
}

// Calls per sequence: far more than any signal has decodings (the
// programs stop at ten).
constexpr int kMaxCalls = 64;

}  // namespace vfuzz

#endif  // TAVREL_FUZZ_VESPIN_INPUT_H
