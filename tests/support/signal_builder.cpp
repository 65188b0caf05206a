// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/signal_builder.h"

#include <stdexcept>

#include "vespin.h"

namespace vt {

// Builds lists of mark and space durations and feeds them to the decoder. Every duration enters d_
// through level, which keeps marks at even indexes and spaces at odd ones; bits, append and repeat
// rely on that alternation. The decode functions ask a train for whole bursts, a mark and a space
// each, so half the list's size is the burst count that decodeAll hands on.
void Train::level(bool on, int us) {
  if (us <= 0) return;
  if (d_.empty()) {
    if (!on) throw std::logic_error("a train must start with a mark");
    d_.push_back(us);
    return;
  }
  // An odd size means the list ends in a mark. After {9000, 4500} the size is 2, so a mark becomes
  // a new entry, while another space would lengthen the 4500.
  bool lastIsMark = (d_.size() % 2) == 1;
  if (lastIsMark == on)
    d_.back() += us;
  else
    d_.push_back(us);
}

Train& Train::mark(int us) {
  level(true, us);
  return *this;
}

Train& Train::space(int us) {
  // A space before any mark is dropped: a signal starts with carrier on.
  if (!d_.empty()) level(false, us);
  return *this;
}

Train& Train::bits(uint64_t value, int count, bool msbFirst,
                   const std::function<void(Train&, bool)>& symbol) {
  for (int i = 0; i < count; ++i) {
    // For count 4 with msbFirst, i = 0 reads bit 3 and i = 3 reads bit 0. Count may be at most 64:
    // a uint64_t cannot be shifted further.
    int pos = msbFirst ? count - 1 - i : i;
    symbol(*this, ((value >> pos) & 1) != 0);
  }
  return *this;
}

Train& Train::pulseDistance(uint64_t value, int count, bool msbFirst, int on,
                            int off0, int off1) {
  return bits(value, count, msbFirst,
              [=](Train& t, bool b) { t.pair(on, b ? off1 : off0); });
}

Train& Train::pulseWidth(uint64_t value, int count, bool msbFirst, int on0,
                         int on1, int off) {
  return bits(value, count, msbFirst,
              [=](Train& t, bool b) { t.pair(b ? on1 : on0, off); });
}

Train& Train::biphase(uint64_t value, int count, bool msbFirst, int half,
                      bool oneIsSpaceMark) {
  return bits(value, count, msbFirst, [=](Train& t, bool b) {
    // With oneIsSpaceMark, 0b10 sent MSB first on an empty train with half 889 loses its leading
    // space, then merges two marks: {1778, 889}.
    bool markFirst = oneIsSpaceMark ? !b : b;
    if (markFirst)
      t.mark(half).space(half);
    else
      t.space(half).mark(half);
  });
}

Train& Train::append(const Train& other) {
  for (size_t i = 0; i < other.d_.size(); ++i) level(i % 2 == 0, other.d_[i]);
  return *this;
}

Train& Train::repeat(int n) {
  // The copy keeps the original content: append lengthens d_, so later rounds would otherwise add
  // what earlier ones had added. An n of 1 or less changes nothing.
  Train once = *this;
  for (int i = 1; i < n; ++i) append(once);
  return *this;
}

std::vector<int> Train::durations(int finalGap) const {
  std::vector<int> out = d_;
  if (out.size() % 2 == 1) out.push_back(finalGap);
  return out;
}

Train sequence(std::initializer_list<Train> frames, int gap) {
  Train t;
  // The gap adds to a space the frame already ends in: 500 and a gap of 40000 give 40500.
  for (const auto& f : frames) t.append(f).space(gap);
  return t;
}

std::ostream& operator<<(std::ostream& os, const Decoding& d) {
  os << "{" << d.protocol << " dev=" << d.device << " sub=" << d.subDevice
     << " obc=" << d.obc << " hex=" << d.hex[0] << "," << d.hex[1] << ","
     << d.hex[2] << "," << d.hex[3] << " misc=\"" << d.misc << "\"";
  if (!d.error.empty()) os << " error=\"" << d.error << "\"";
  return os << "}";
}

std::vector<Decoding> decodeAll(std::vector<int> durations, int freq,
                                int singleBursts, int repeatBursts, int device,
                                int subDevice, int maxDecodings) {
  std::vector<Decoding> out;
  vespin::DecodingCalls calls(std::move(durations), freq, singleBursts,
                              repeatBursts);
  calls.setOptions(device, subDevice);
  Decoding d;
  while (static_cast<int>(out.size()) < maxDecodings && calls.next(d)) {
    d.context[0] = calls.context()[0];
    d.context[1] = calls.context()[1];
    out.push_back(d);
  }
  return out;
}

std::vector<Decoding> decodeOnce(const Train& once, int freq, int finalGap) {
  std::vector<int> d = once.durations(finalGap);
  int bursts = static_cast<int>(d.size() / 2);
  return decodeAll(d, freq, bursts, 0);
}

std::vector<Decoding> decodeParts(const Train& once, const Train& repeat,
                                  int freq, int finalGap) {
  std::vector<int> a =
      once.empty() ? std::vector<int>{} : once.durations(finalGap);
  std::vector<int> b = repeat.durations(finalGap);
  int s = static_cast<int>(a.size() / 2), r = static_cast<int>(b.size() / 2);
  // The two parts lie back to back, and only the burst counts mark the seam: 4 and 2 durations
  // give s = 2 and r = 1.
  a.insert(a.end(), b.begin(), b.end());
  return decodeAll(a, freq, s, r);
}

std::vector<std::string> names(const std::vector<Decoding>& d) {
  std::vector<std::string> out;
  for (const auto& x : d) out.push_back(x.protocol);
  return out;
}

const Decoding* find(const std::vector<Decoding>& d,
                     const std::string& protocol) {
  for (const auto& x : d)
    if (x.protocol == protocol) return &x;
  return nullptr;
}

}  // namespace vt
