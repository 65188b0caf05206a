// The progress line of a batch run on a terminal: rewritten in place,
// cleared before any other line is written to standard error.
#ifndef TAVREL_TOOLS_BATCH_PROGRESS_H
#define TAVREL_TOOLS_BATCH_PROGRESS_H

#include <chrono>
#include <string>

namespace tavrel {

struct ProgressState {
  long long done = 0, total = 0;
  long long codes = 0;     // codes of the files done
  long long failures = 0;  // files not converted
  double elapsed = 0;      // seconds since the start
};

// "12/300 files, 4821 codes, 1 failed, 0:07 elapsed, 2:48 left", cut to
// width characters (no cut when width is 0). The time left is estimated
// from the files done so far, and shown once one is done.
std::string progress_text(const ProgressState& state, size_t width);

// Minutes and seconds ("2:48"), or hours too ("1:02:48").
std::string clock_text(double seconds);

class ProgressLine {
 public:
  // Shows nothing unless enabled.
  explicit ProgressLine(bool enabled);
  // Redraws the line when enough time has passed since the last draw, or
  // always with force.
  void update(const ProgressState& state, bool force = false);
  // Removes the line (it is drawn again on the next update).
  void clear();

 private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_PROGRESS_H
