// SPDX-License-Identifier: GPL-2.0-or-later
// The needs of the frame end that the frame scan checks for one frame
// start, once the cheap checks have been made.
//
// The scan rules out a test at a frame end by the needs of its trailing gap
// alone (NeedsIndex::mayMeetAtEnd: the gap, framing and once-part gap
// thresholds are all thresholds of the trailing gap), by the longest burst,
// and, once per start, by the gap in front of the start (the framing gap is
// at most that gap). What is left to check frame end by frame end are the
// needs of the total and those of the framing gap against the total and
// the longest off: the tests with such needs are the residual tests.
//
// Growing a frame only adds durations: its longest off does not fall, its
// total does not fall when no duration is negative, and its framing gap
// never exceeds the gap in front of it. So some residual needs, once
// lacking, stay lacking at every later frame end of the start (lasting()).
#ifndef VESPIN_START_NEEDS_H
#define VESPIN_START_NEEDS_H

#include <limits>

#include "core/signal.h"

namespace vespin {

class StartNeeds {
 public:
  StartNeeds();

  // The table of the needs of Funcs.
  static const StartNeeds& get();

  // The tests with residual needs (bit k for Funcs[k]).
  unsigned residual() const { return residual_; }

  // The tests whose framing threshold the gap in front of a start falls
  // short of: every frame of the start lacks their needs.
  unsigned framedShortOf(float leftGap) const {
    unsigned m = 0;
    for (int n = 0; n < framedCount_; ++n)
      if (leftGap < framed_[n].minFramed) m |= framed_[n].bit;
    return m;
  }

  // The tests among `tests` (residual ones) that lack their residual needs
  // at a frame end with this framing gap, total and longest off; the
  // comparisons are those of NeedsIndex::lacking.
  unsigned lacking(unsigned tests, float framed, float total,
                   float longestOff) const {
    unsigned m = 0;
    for (unsigned t = tests; t != 0; t &= t - 1) {
      const int k = __builtin_ctz(t);
      const Residual& n = needs_[k];
      if (static_cast<double>(total) < n.minTotal ||
          static_cast<double>(total) > n.maxTotal ||
          (n.overTotal && framed < total) ||
          (n.perOff > 0 && framed < static_cast<float>(n.perOff * longestOff)))
        m |= 1u << k;
    }
    return m;
  }

  // How the tests found lacking at a frame end stay lacking at the later
  // frame ends of the start.
  struct Outlook {
    unsigned lasting = 0;   // at every one
    unsigned belowMin = 0;  // at every one whose total is below `until`
    double until = std::numeric_limits<double>::infinity();
  };
  // Adds to o the tests among `lacking` (found lacking at a frame end with
  // this total and longest off) that stay lacking; growing: no duration
  // still to come into the frame is negative.
  void outlook(unsigned lacking, float leftGap, float total, float longestOff,
               bool growing, Outlook& o) const;

 private:
  struct Residual {
    double minTotal;  // -infinity: none
    double maxTotal;  // +infinity: none
    bool overTotal;   // framing gap at least the total
    double perOff;    // framing gap at least this times the longest off
  };
  struct Framed {
    float minFramed;
    unsigned bit;
  };
  Residual needs_[Signal::kTests];
  Framed framed_[Signal::kTests];
  int framedCount_ = 0;
  unsigned residual_ = 0;
};

}  // namespace vespin

#endif  // VESPIN_START_NEEDS_H
