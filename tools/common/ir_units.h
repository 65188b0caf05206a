// SPDX-License-Identifier: GPL-2.0-or-later
// Facts about infrared codes that the converter, the writers and the vespin
// command share, defined once.
#ifndef TAVREL_TOOLS_COMMON_IR_UNITS_H
#define TAVREL_TOOLS_COMMON_IR_UNITS_H

namespace ir_units {

// Carrier frequency taken when a remote or a capture gives none (Hz).
constexpr int kDefaultFreq = 38000;

// Pronto time base: one unit of the frequency word in microseconds (the
// period of the Pronto's 4.145146 MHz clock).
constexpr double kProntoClock = 0.241246;

}  // namespace ir_units

#endif  // TAVREL_TOOLS_COMMON_IR_UNITS_H
