/*
 * Merges timed levels into one alternating list. Even indexes hold marks, so the parity of the
 * list's size tells which level came last; take() hands the list over and zeroes both counters.
 */
#include "levels.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace vespin_cli {

namespace {

int capped(int64_t us) {
  return static_cast<int>(std::min<int64_t>(us, INT_MAX));
}

}  // namespace

void LevelBuilder::add(bool mark, int64_t us) {
  if (us <= 0) return;
  // The total also counts leading silence, and it is not capped.
  total_ += us;
  if (d_.empty() && !mark) {
    silence_ += us;
    return;
  }
  bool lastIsMark = d_.size() % 2 == 1;
  if (!d_.empty() && lastIsMark == mark) {
    d_.back() = capped(d_.back() + us);
    return;
  }
  d_.push_back(capped(us));
}

void LevelBuilder::extendFinalSpace(int64_t us) {
  if (d_.empty() || us <= 0) return;
  // A zero space keeps the parity right before the time goes in.
  if (d_.size() % 2 == 1) d_.push_back(0);
  d_.back() = capped(d_.back() + us);
  total_ += us;
}

std::vector<int> LevelBuilder::take(int finalGap) {
  if (d_.size() % 2 == 1) d_.push_back(finalGap);
  total_ = silence_ = 0;
  return std::move(d_);
}

}  // namespace vespin_cli
