/*
 * Draws a single status line on standard error and redraws it in place. ProgressLine::update()
 * limits how often that happens, builds the text with progress_text() and cuts it to the
 * terminal's width, since a wrapped line could not be erased by returning to its start. clear()
 * erases the line and marks it as not shown, so the next update() draws at once.
 */
#include "batch/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace tavrel {

namespace {

// Least time between two redraws.
constexpr std::chrono::milliseconds kRedrawInterval(100);
// "\r" and the terminal's erase-to-end-of-line sequence.
constexpr const char kClearLine[] = "\r\033[K";

size_t terminal_width() {
  struct winsize ws;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1)
    return ws.ws_col - 1;  // the last column would wrap on some terminals
  // Zero stands for an unknown width, which progress_text() takes as no limit.
  return 0;
}

}  // namespace

std::string clock_text(double seconds) {
  // Rounds to the nearest second, so 59.6 shows as 1:00; negative values and NaN fail the
  // comparison and show as 0:00.
  long long s = seconds > 0 ? static_cast<long long>(seconds + 0.5) : 0;
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600,
                  s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

std::string progress_text(const ProgressState& st, size_t width) {
  std::string text = std::to_string(st.done) + "/" + std::to_string(st.total) +
                     " files, " + std::to_string(st.codes) + " codes, " +
                     std::to_string(st.failures) + " failed, " +
                     clock_text(st.elapsed) + " elapsed";
  if (st.done > 0 && st.done <= st.total) {
    // Average time per finished file times the files remaining: 7 s for 12 of 300 files gives 7 /
    // 12 * 288 = 168 s, shown as 2:48.
    double left = st.elapsed / static_cast<double>(st.done) *
                  static_cast<double>(st.total - st.done);
    text += ", " + clock_text(left) + " left";
  }
  if (width > 0 && text.size() > width) text.resize(width);
  return text;
}

ProgressLine::ProgressLine(bool enabled) : enabled_(enabled) {}

void ProgressLine::update(const ProgressState& state, bool force) {
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // last_ means something only after a draw, so shown_ is tested first.
  if (shown_ && !force && now - last_ < kRedrawInterval) return;
  last_ = now;
  std::string line = kClearLine + progress_text(state, terminal_width());
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::clear() {
  if (!enabled_ || !shown_) return;
  std::fputs(kClearLine, stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace tavrel
