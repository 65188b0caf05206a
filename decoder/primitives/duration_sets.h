// Per-frame duration statistics read by every protocol test.
//
// The frame scan fills one object of each class as it grows a frame; the
// tests only read the fields. All values are microseconds stored as float;
// comparisons are made in double precision.
#ifndef VESPIN_DURATION_SETS_H
#define VESPIN_DURATION_SETS_H

#include <cstddef>
#include <vector>

// Statistics of the on durations of a frame.
struct setOn {
  float min1;  // smallest, 1e9 when empty
  float max1;  // largest, 0 when empty
  float max2;  // second largest counting repeats, 0 when empty

  setOn() { clear(); }
  void clear();
  void insert(const float* p);
};

// Statistics of the interior off durations of a frame.
struct setOff {
  float min1;  // smallest, 1e9 when empty
  float max1;  // largest, 0 when empty

  setOff() { clear(); }
  void clear();
  void insert(const float* p);
};

// Sorted distinct values, kept in one array: a frame holds at most about a
// hundred bursts, so an insertion that moves the larger values up costs
// less than a tree node. Iteration runs in ascending order.
class SortedFloats {
 public:
  using const_iterator = std::vector<float>::const_iterator;
  const_iterator begin() const { return v_.begin(); }
  const_iterator end() const { return v_.end(); }
  std::size_t size() const { return v_.size(); }
  bool empty() const { return v_.empty(); }
  // Adds x unless an equal value is there already.
  void insert(float x);
  void clear() { v_.clear(); }

 private:
  std::vector<float> v_;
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
  // Adds the burst p[0] + p[1] without widest-gap upkeep.
  void insert1(const float* p);
  // Adds the burst p[0] + p[1] and keeps the widest gap current.
  void insert(const float* p);
  // Recomputes midLow and midHigh from the whole set; set must be non-empty.
  void findMid();

 private:
  // Place upkeep shared by insert1 and insert. Returns true when b became a
  // new smallest or largest value more than `widest` away from the old one.
  bool places(double b, double widest);
};

#endif  // VESPIN_DURATION_SETS_H
