// SPDX-License-Identifier: GPL-2.0-or-later
// Nokia: a lead-in burst, then two-bit symbols told apart by the length of
// each gap (a grid of 169 us from 191.5 us). 8, 14 or 18 bursts give the
// 12-, 24- and 32-bit forms.
#include <cmath>
#include <limits>

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr double kMaxBurst = 1036.5;  // longest data burst, us
constexpr double kMaxOn = 246;        // longest data on, us
constexpr double kMaxLead = 783;      // lead-in on + off, us
constexpr double kGridStart = 191.5;  // shortest symbol gap, us
constexpr double kGrid = 169;         // symbol gap step, us

}  // namespace

// Needs of tryNokia: its frame lengths, a trailing gap above the longest
// data burst and a lead-in burst no longer than kMaxLead.
const Signal::FrameNeeds Signal::needsNokia =
    Signal::FrameNeeds()
        .length(8)
        .length(14)
        .length(18)
        .gap(kMaxBurst)
        .firstBurstWithin(std::numeric_limits<double>::lowest(), kMaxLead);

void Signal::tryNokia() {
  const FrameView f = view();
  if (f.length() != 8 && f.length() != 14 && f.length() != 18) return;
  if (f.gap() <= kMaxBurst || f.on().max2 >= f[0] || f.on().max2 > kMaxOn ||
      f.burst().max1 > kMaxBurst || static_cast<double>(f[0]) + f[1] > kMaxLead)
    return;
  cleanup();
  for (int i = 0; i <= f.length() - 3; ++i) {
    double off = f[2 * i + 3];  // off of burst i + 1
    double s = std::floor((off - kGridStart) * (1.0 / kGrid));
    if (s < 0 || s > 3) return;
    cBits[i >> 2] |= static_cast<int>(s) << (2 * (3 - (i & 3)));
  }
  if (f.length() == 8) {
    out.name.set("Nokia12");
    out.setDevice(getMsb(0, 4));
    out.setObc(getMsb(4, 8));
  } else if (f.length() == 14) {
    out.setDevice(cBits[0]);
    out.setSubDevice(cBits[1]);
    out.name.set("Nokia");
    out.setObc(cBits[2]);
  } else {
    out.setDevice(cBits[0]);
    out.setSubDevice(cBits[1]);
    out.name.set("Nokia32");
    out.setObc(cBits[3]);
    out.misc.setF("X=%d", cBits[2]);
  }
  out.setHex(0, out.obc());
}

}  // namespace vespin
