// SPDX-License-Identifier: GPL-2.0-or-later
// The frame scan's switch for tests. The scan passes over the frame ends at
// which no test can meet its needs without bringing the duration sets up to
// them; the plain scan, which brings them up to every frame end, stands for
// it where a test compares the two.
#ifndef VESPIN_FRAME_SCAN_H
#define VESPIN_FRAME_SCAN_H

namespace vespin {
namespace scan {

// The skipping scan is on unless a test turns it off to compare (for the
// calling thread).
void setSkipping(bool on);

}  // namespace scan
}  // namespace vespin

#endif  // VESPIN_FRAME_SCAN_H
