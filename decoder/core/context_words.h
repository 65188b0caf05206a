// SPDX-License-Identifier: GPL-2.0-or-later
// Layout of the caller's context words 0 and 1, shared by the frame scan
// (which records and resumes through them) and the finishing step (which
// compares frame positions in them).
#ifndef VESPIN_CONTEXT_WORDS_H
#define VESPIN_CONTEXT_WORDS_H

namespace vespin {

namespace ctxword {

constexpr unsigned kStartMask = 0xFFFFF;  // word 0 bits 0-19: burst index
constexpr unsigned kEndMarker = 0xFFFFF;  // word 0 of a finished scan
constexpr int kSpanShift = 20;            // word 0 bits 20-31: span
constexpr unsigned kSpanMask = 0xFFF;
constexpr unsigned kSpanBits = kSpanMask << kSpanShift;
constexpr unsigned kTestMask = 0xFF;  // word 1 bits 0-7: next test
constexpr int kLevelShift = 8;        // word 1 bits 8-15: preemption level
constexpr unsigned kLevelMask = 0xFF;
constexpr int kLengthShift = 16;  // word 1 bits 16-31: frame length - 2
constexpr unsigned kLengthMask = 0xFFFF;

}  // namespace ctxword

}  // namespace vespin

#endif  // VESPIN_CONTEXT_WORDS_H
