// SPDX-License-Identifier: GPL-2.0-or-later
// Layout of the caller's context words 0 and 1, shared by the frame scan
// (which records and resumes through them) and the finishing step (which
// compares frame positions in them), and of word 8, which the finishing
// step writes at context level 9 and above.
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
// Word 8: the frame kinds plus one (0: none) and the repeat count.
constexpr int kNextKindShift = 24;   // bits 24-31: second frame kind + 1
constexpr int kFrameKindShift = 16;  // bits 16-23: frame kind + 1

}  // namespace ctxword

}  // namespace vespin

#endif  // VESPIN_CONTEXT_WORDS_H
