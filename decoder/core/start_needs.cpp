// SPDX-License-Identifier: GPL-2.0-or-later
// The residual needs of the frame end, test by test.
#include "core/start_needs.h"

#include <algorithm>
#include <limits>

namespace vespin {

StartNeeds::StartNeeds() {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  for (int k = 0; k < Signal::kTests; ++k) {
    const Signal::FrameNeeds& n = *Signal::Needs[k];
    const unsigned bit = 1u << k;
    needs_[k] = {n.minTotal > 0 ? n.minTotal : -kNone,
                 n.maxTotal > 0 ? n.maxTotal : kNone, n.framedOverTotal,
                 n.framedPerOff};
    if (n.minTotal > 0 || n.maxTotal > 0 || n.framedOverTotal ||
        n.framedPerOff > 0)
      residual_ |= bit;
    if (n.minFramed > 0) framed_[framedCount_++] = {n.minFramed, bit};
  }
}

const StartNeeds& StartNeeds::get() {
  static const StartNeeds table;
  return table;
}

void StartNeeds::outlook(unsigned lacking, float leftGap, float total,
                         float longestOff, bool growing, Outlook& o) const {
  for (unsigned t = lacking; t != 0; t &= t - 1) {
    const int k = __builtin_ctz(t);
    const Residual& n = needs_[k];
    // The framing gap of every frame of the start is at most leftGap, and
    // the longest off never falls.
    if (n.perOff > 0 && leftGap < static_cast<float>(n.perOff * longestOff))
      o.lasting |= 1u << k;
    // Nor does the total while no duration is negative.
    else if (growing && (static_cast<double>(total) > n.maxTotal ||
                         (n.overTotal && leftGap < total)))
      o.lasting |= 1u << k;
    // A total short of the minimum is short of it until it reaches it.
    else if (static_cast<double>(total) < n.minTotal) {
      o.belowMin |= 1u << k;
      o.until = std::min(o.until, n.minTotal);
    }
  }
}

}  // namespace vespin
