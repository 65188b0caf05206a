// SPDX-License-Identifier: GPL-2.0-or-later
// Pronto hex words of the learned-code layout.
#ifndef TAVREL_TOOLS_PRONTO_H
#define TAVREL_TOOLS_PRONTO_H

#include <string>
#include <vector>

#include "ir_units.h"

namespace tavrel {

// Carrier frequency used when a remote gives none (Hz).
using ir_units::kDefaultFreq;

// The frequency is the remote's own unsigned value as LIRC holds it, so
// that a value beyond the int range still counts as the frequency given.

// Pronto frequency word: 1000000 / (freq * 0.241246), rounded; 109 (the
// word for 38 kHz) when freq is 0.
unsigned freq2ccfcode(unsigned freq);

// Number of carrier periods in ccftime microseconds at freq Hz (38000 when
// freq is 0), rounded from the exact frequency.
unsigned us2ccftime(int ccftime, unsigned freq);

// The Pronto words of a rendered code, separated by spaces: header words
// 0000, frequency word, number of burst pairs, 0000; then one word per
// rendered duration and one for the gap that follows the signal.
std::string ccf_words(unsigned freq, const std::vector<int>& durations,
                      int min_remaining_gap);

// Appends ccf_words' text to out, written in place.
void append_ccf_words(std::string& out, unsigned freq,
                      const std::vector<int>& durations, int min_remaining_gap);

// The ccf element line of a rendered code: header words 0000, frequency
// word, number of burst pairs, 0000; then one word per rendered duration
// and one for the gap that follows the signal.
std::string ccf_line(unsigned freq, const std::vector<int>& durations,
                     int min_remaining_gap);

// Burst pairs (one pulse and the space after it) of a rendering.
inline int intro_length(int wptr) { return (wptr + 1) / 2; }

}  // namespace tavrel

#endif  // TAVREL_TOOLS_PRONTO_H
