// SPDX-License-Identifier: GPL-2.0-or-later
// The inline SVG waveform of a rendered code: marks as filled bars on a
// time axis in microseconds, drawn to one fixed scale so that codes can be
// compared by eye.
//
// The marks are one path whose x unit is the microsecond: "M0 1", then per
// mark "V0h<width>V1" and per space "h<width>", then "z"; a transform maps
// it to pixels. A duration longer than kLongDuration is drawn kLongDuration
// long, crossed out on the axis and labelled with its true length; the
// page's script reads the widths back from the path and the true lengths
// of the shortened durations from the data-long attribute ("index:length"
// pairs), to show the duration under the pointer.
#ifndef TAVREL_TOOLS_WRITERS_HTML_WAVEFORM_H
#define TAVREL_TOOLS_WRITERS_HTML_WAVEFORM_H

#include <string>
#include <vector>

namespace tavrel {

// Microseconds per pixel: a NEC frame with its gap fits a laptop's
// signal column.
constexpr int kMicrosPerPixel = 125;
// Durations longer than this (µs) are drawn this long and marked.
constexpr int kLongDuration = 10000;
// Real time between two ticks of the axis (µs): 160 pixels, so that the
// labels of long signals do not outweigh the signal in a page's size.
constexpr int kTickStep = 20000;

// The svg element of a sequence of durations (mark first); empty text for
// no durations. Negative durations are drawn as zero.
std::string waveform_svg(const std::vector<int>& durations);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_HTML_WAVEFORM_H
