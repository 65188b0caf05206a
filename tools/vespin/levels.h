// Alternating durations that start with a mark, built one level at a time
// from times that may be zero or repeat a level: the shape in which
// Pronto words with zero times, Broadlink packets and rendered short forms
// arrive.
#ifndef TAVREL_TOOLS_VESPIN_LEVELS_H
#define TAVREL_TOOLS_VESPIN_LEVELS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vespin_cli {

class LevelBuilder {
 public:
  // Adds a time of the given level (us): a zero time is nothing, a time of
  // the level of the last one lengthens it (up to INT_MAX), and a space
  // before the first mark is counted as leading silence instead.
  void add(bool mark, int64_t us);
  // Durations so far.
  size_t size() const { return d_.size(); }
  int64_t total() const { return total_; }
  int64_t leadingSilence() const { return silence_; }
  // Adds `us` (when positive) to the final space, which a final mark first
  // gets.
  void extendFinalSpace(int64_t us);
  // The durations, ending with a space: a final mark gets `finalGap`.
  std::vector<int> take(int finalGap);

 private:
  std::vector<int> d_;
  int64_t total_ = 0;
  int64_t silence_ = 0;
};

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_LEVELS_H
