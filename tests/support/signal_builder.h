// SPDX-License-Identifier: GPL-2.0-or-later
// Test support: write infrared signals from a timing description and run
// them through the public Vespin interface the way the export does.
//
//   vt::Train t;
//   t.pair(9000, 4500).pulseDistance(0x12ED, 16, vt::kLsbFirst, 560, 560, 1690)
//    .mark(560).space(40000);
//   auto d = vt::decodeOnce(t, 38000);
#ifndef TESTS_SIGNAL_BUILDER_H
#define TESTS_SIGNAL_BUILDER_H

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "decodings.h"

namespace vt {

constexpr bool kLsbFirst = false;
constexpr bool kMsbFirst = true;

// A pulse train under construction: alternating marks (carrier on) and
// spaces (carrier off). Adding a mark after a mark, or a space after a space,
// lengthens the previous duration, so bi-phase half-bits merge naturally.
class Train {
 public:
  Train& mark(int us);
  Train& space(int us);
  Train& pair(int on, int off) { return mark(on).space(off); }

  // Calls symbol(*this, bit) for count bits of value, in the given order.
  Train& bits(uint64_t value, int count, bool msbFirst,
              const std::function<void(Train&, bool)>& symbol);

  // Pulse-distance bits: each bit is a mark of `on` followed by a space of
  // off0 (bit 0) or off1 (bit 1).
  Train& pulseDistance(uint64_t value, int count, bool msbFirst, int on,
                       int off0, int off1);

  // Pulse-width bits: each bit is a mark of on0 or on1 followed by `off`.
  Train& pulseWidth(uint64_t value, int count, bool msbFirst, int on0, int on1,
                    int off);

  // Manchester bits of half-bit `half` us. With oneIsSpaceMark (RC5 style) a
  // 1 is sent as space then mark; otherwise (RC6 style) a 1 is mark then
  // space.
  Train& biphase(uint64_t value, int count, bool msbFirst, int half,
                 bool oneIsSpaceMark);

  // Appends another train (merging at the seam like mark/space do).
  Train& append(const Train& other);
  // Appends this train's current content n - 1 more times.
  Train& repeat(int n);

  // The durations; a train that ends in a mark gets a final space of
  // `finalGap` us so that the result is whole bursts.
  std::vector<int> durations(int finalGap = 100000) const;
  int bursts(int finalGap = 100000) const {
    return static_cast<int>(durations(finalGap).size() / 2);
  }
  bool empty() const { return d_.empty(); }

 private:
  void level(bool on, int us);
  std::vector<int> d_;
};

// Frames one after the other, each followed by a space of `gap` us.
Train sequence(std::initializer_list<Train> frames, int gap);

// One decoding reported by Vespin, with the context words after its call.
struct Decoding : vespin::Decoding {
  unsigned context[2] = {0, 0};  // context words 0 and 1 after the call
};

std::ostream& operator<<(std::ostream& os, const Decoding& d);

// Calls Vespin until it reports an empty name (at most maxDecodings
// decodings), with the context reset first, through the decoding API. device /
// subDevice are the option inputs (-1 for none) and are set again before every
// call.
std::vector<Decoding> decodeAll(std::vector<int> durations, int freq,
                                int singleBursts, int repeatBursts,
                                int device = -1, int subDevice = -1,
                                int maxDecodings = 10);

// The whole train as the once part, as a rendered LIRC code is given.
std::vector<Decoding> decodeOnce(const Train& once, int freq,
                                 int finalGap = 100000);

// A once part and a repeat part.
std::vector<Decoding> decodeParts(const Train& once, const Train& repeat,
                                  int freq, int finalGap = 100000);

// Names of the decodings, for compact assertions.
std::vector<std::string> names(const std::vector<Decoding>& d);

// The first decoding named `protocol`, or null. The pointer points into d:
// keep the vector alive while using it.
const Decoding* find(const std::vector<Decoding>& d,
                     const std::string& protocol);

}  // namespace vt

#endif  // TESTS_SIGNAL_BUILDER_H
