// SPDX-License-Identifier: GPL-2.0-or-later
// What a rendered code becomes in a Flipper Zero signals file: a parsed
// signal (protocol, address, command) when its first frame is exactly what
// that Flipper protocol sends for those fields, else the raw durations.
//
// The fields come from the frame's bytes as the decodings give them, not
// from a protocol name alone: a Flipper learns by bytes. A candidate is
// accepted only when its nominal frame matches the rendered one:
//  - the rendered frame is the code's durations from the first mark up to
//    the nominal frame's length; it must have as many durations, and be
//    followed by the end of the code or by a long gap: a space longer than
//    the longest space inside the nominal frame could be. What follows the
//    gap (repeated frames, dittos) is not compared: a Flipper sends the
//    repeats of a parsed signal itself;
//  - every mark and space of the frame lies within 25 % or 200 us of the
//    nominal one, whichever is wider;
//  - the carrier (0 meaning 38 kHz) lies within 10 % of the protocol's;
//  - a toggle bit (RC5, RC6) may take either value.
// Otherwise the code is raw, with its durations exactly, unless a Flipper
// cannot take it: more than 1024 durations, or a carrier outside 10 kHz to
// 1 MHz. Such codes are left out, so that the file still loads.
#ifndef TAVREL_TOOLS_WRITERS_FLIPPER_MAP_H
#define TAVREL_TOOLS_WRITERS_FLIPPER_MAP_H

#include <vector>

#include "conversion_model.h"
#include "flipper_nominal.h"
#include "ir_units.h"

namespace tavrel {
namespace flipper {

// Limits of current firmware for raw signals.
constexpr size_t kMaxRawDurations = 1024;
constexpr int kMinRawCarrier = 10000;    // Hz
constexpr int kMaxRawCarrier = 1000000;  // Hz
// Older firmware takes raw carriers up to this only.
constexpr int kMaxOldFirmwareCarrier = 56000;  // Hz

// LIRC's carrier when a remote gives none, and the duty cycle a Flipper
// uses when none is given.
constexpr int kDefaultCarrier = ir_units::kDefaultFreq;  // Hz
constexpr double kDefaultDutyCycle = 0.33;

enum class Outcome {
  kParsed,
  kRaw,
  kNotRendered,        // left out: LIRC could not render the code
  kTooLong,            // left out: more than kMaxRawDurations
  kCarrierOutOfRange,  // left out: carrier outside the raw limits
};

struct FlipperCode {
  Outcome outcome = Outcome::kRaw;
  ParsedSignal parsed{};  // kParsed
  int frequency = 0;      // kRaw: carrier in Hz
  double duty_cycle = 0;  // kRaw: fraction of the period the carrier is on
};

// What the code becomes; its carrier is its own, else its remote's, else
// the 38 kHz default.
FlipperCode map_code(const CodeInfo& code, int remote_freq = 0);

// The Flipper signals the decoding's frame bytes may be (none when they
// form no frame of a Flipper protocol; NEC bytes may also be Samsung32's).
// The rendered durations and carrier (Hz) tell Pioneer frames from NEC
// ones by their lead-in.
std::vector<ParsedSignal> candidates(const Decoding& decoding,
                                     const std::vector<int>& durations,
                                     int carrier);

// Whether a rendered duration is within tolerance of a nominal one.
bool duration_matches(int rendered, int nominal);

// Whether a carrier (0: the 38 kHz default) is within 10 % of a nominal one.
bool carrier_matches(int rendered, int nominal);

// Whether the rendered durations begin with the nominal frame, followed by
// their end or a long gap.
bool frame_matches(const std::vector<int>& nominal,
                   const std::vector<int>& rendered);

// Whether the signal's nominal frame (with either toggle value) and
// carrier match the rendered durations and carrier.
bool signal_matches(const ParsedSignal& signal,
                    const std::vector<int>& durations, int carrier);

// The carrier a code is sent at (0 becomes the default).
int effective_carrier(int freq);

// LIRC's duty cycle in percent as a Flipper's fraction; 0 (unset) and
// values outside 1..100 give the default.
double duty_fraction(int percent);

}  // namespace flipper
}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_FLIPPER_MAP_H
