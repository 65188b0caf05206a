// SPDX-License-Identifier: GPL-2.0-or-later
// Per-frame duration statistics read by every protocol test.
//
// The frame scan fills one object of each class as it grows a frame; the
// tests only read the fields. All values are microseconds stored as float;
// comparisons are made in double precision.
#ifndef VESPIN_DURATION_SETS_H
#define VESPIN_DURATION_SETS_H

#include <algorithm>
#include <cstddef>
#include <memory>

namespace vespin {

constexpr float kEmptyMin = 1e9f;  // value of an unfilled low place (us)
constexpr float kEmptyMax = 0.0f;  // value of an unfilled high place (us)

// Statistics of the on durations of a frame.
struct setOn {
  float min1;  // smallest, 1e9 when empty
  float max1;  // largest, 0 when empty
  float max2;  // second largest counting repeats, 0 when empty

  setOn() { clear(); }
  void clear();
  // Inline: the frame scan inserts one on per frame length.
  void insert(const float* p) {
    const float x = *p;
    if (x < min1) min1 = x;
    if (x > max2) {
      if (x > max1) {
        max2 = max1;
        max1 = x;
      } else {
        max2 = x;  // a value equal to max1 fills the second place
      }
    }
  }
};

// Statistics of the interior off durations of a frame.
struct setOff {
  float min1;  // smallest, 1e9 when empty
  float max1;  // largest, 0 when empty

  setOff() { clear(); }
  void clear();
  void insert(const float* p) {
    const float x = *p;
    if (x < min1) min1 = x;
    if (x > max1) max1 = x;
  }
};

// Sorted distinct values, kept in one array: a frame holds at most about a
// hundred bursts, so an insertion that moves the larger values up costs
// less than a tree node. The array lives in the object and has room for
// every burst of the longest frame the scan offers (100 bursts), so no
// decode allocates for it; only a resumed frame longer than that (its
// length comes from the caller's context) moves it to the heap. Iteration
// runs in ascending order.
class SortedFloats {
 public:
  SortedFloats() = default;
  SortedFloats(const SortedFloats&) = delete;
  SortedFloats& operator=(const SortedFloats&) = delete;
  using const_iterator = const float*;
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Adds x unless an equal value is there already.
  void insert(float x) {
    float* at = std::lower_bound(data_, data_ + size_, x);
    if (at != data_ + size_ && *at == x) return;
    const std::size_t index = static_cast<std::size_t>(at - data_);
    if (size_ == room_) grow();
    at = data_ + index;
    std::copy_backward(at, data_ + size_, data_ + size_ + 1);
    *at = x;
    ++size_;
  }
  void clear() { size_ = 0; }

 private:
  static constexpr std::size_t kInlineRoom = 100;
  // Doubles the room on the heap; out of line, as only a resumed frame of
  // over 100 bursts gets here.
  void grow();
  float inline_[kInlineRoom];
  std::unique_ptr<float[]> heap_;
  float* data_ = inline_;
  std::size_t size_ = 0;
  std::size_t room_ = kInlineRoom;
};

// Sorted distinct burst durations (on + following off) with the three
// smallest and largest places and the widest gap between neighbours.
struct setBurst : public SortedFloats {
  float min3;     // third smallest counting repeats, 1e9 when empty
  float min2;     // second smallest counting repeats, 1e9 when empty
  float min1;     // smallest, 1e9 when empty
  float midLow;   // lower end of the widest gap (valid after findMid)
  float midHigh;  // upper end of the widest gap (valid after findMid)
  float max1;     // largest, 0 when empty
  float max2;     // second largest counting repeats, 0 when empty
  float max3;     // third largest counting repeats, 0 when empty

  setBurst() : midLow(0), midHigh(0) { clearF(); }
  ~setBurst() = default;
  void clearF();
  void clear();
  // Adds the burst p[0] + p[1] without widest-gap upkeep. Inline: a
  // resumed frame's bursts all go in this way.
  void insert1(const float* p) {
    const double b = static_cast<double>(p[0]) + p[1];
    SortedFloats::insert(static_cast<float>(b));
    places(b, 0.0);
  }
  // Adds the burst p[0] + p[1] and keeps the widest gap current. Inline:
  // the frame scan adds one burst per frame length, and most bursts lie
  // between the third smallest and third largest, where no place changes.
  void insert(const float* p) {
    const double b = static_cast<double>(p[0]) + p[1];
    // A value strictly inside the widest gap splits it.
    bool stale = midLow < b && b < midHigh;
    SortedFloats::insert(static_cast<float>(b));
    if ((b < min3 || b > max3) &&
        places(b, static_cast<double>(midHigh) - midLow))
      stale = true;
    if (stale) findMid();
  }
  // Recomputes midLow and midHigh from the whole set; set must be non-empty.
  void findMid();

  // insert without the sorted set, which a scan may fill later: adds the
  // burst's places and returns whether the widest gap must be found again.
  // Before findMid then, the set takes every burst added since it was last
  // filled (in any order: it holds each value once, sorted).
  bool insertLate(const float* p) {
    const double b = static_cast<double>(p[0]) + p[1];
    bool stale = midLow < b && b < midHigh;
    if ((b < min3 || b > max3) &&
        places(b, static_cast<double>(midHigh) - midLow))
      stale = true;
    return stale;
  }
  // The value insert adds to the sorted set for the burst p[0] + p[1].
  static float sumOf(const float* p) {
    return static_cast<float>(static_cast<double>(p[0]) + p[1]);
  }

  // The smallest, largest and second largest (counting repeats) of the
  // bursts from `first` up to `end` (not included), as a set of just them
  // holds them; for the needs that are checked before the set is brought
  // up to a frame end.
  struct Extremes {
    float min1, max1, max2;
  };
  static Extremes extremesOf(const float* first, const float* end) {
    Extremes e{kEmptyMin, kEmptyMax, kEmptyMax};
    for (const float* p = first; p < end; p += 2) {
      const float b = sumOf(p);
      if (b < e.min1) e.min1 = b;
      if (b > e.max2) {
        if (b > e.max1) {
          e.max2 = e.max1;
          e.max1 = b;
        } else {
          e.max2 = b;
        }
      }
    }
    return e;
  }

 private:
  // Place upkeep shared by insert1 and insert. Returns true when b became a
  // new smallest or largest value more than `widest` away from the old one.
  bool places(double b, double widest);
};

}  // namespace vespin

#endif  // VESPIN_DURATION_SETS_H
