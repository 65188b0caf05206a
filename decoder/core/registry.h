// SPDX-License-Identifier: GPL-2.0-or-later
// The protocol registry: the rows of protocol_tests.def as data, and the
// position of each test in the dispatch table.
#ifndef VESPIN_REGISTRY_H
#define VESPIN_REGISTRY_H

#include "core/signal.h"

namespace vespin {

// Position of each protocol test in the dispatch table: kTestXMP, ...
enum TestPosition : int {
#define PROTOCOL_TEST(id, name, coding) kTest##id,
#include "core/protocol_tests.def"
#undef PROTOCOL_TEST
  kTestCount
};
static_assert(kTestCount == Signal::kTests, "one dispatch entry per row");
// The frame scan and the needs index keep one bit per test in an unsigned
// mask: a 32nd row needs wider masks there first.
static_assert(kTestCount < 32, "test masks hold one bit per row");

// How a protocol carries its bits, for people reading the table.
enum class Coding {
  kBiPhase,        // the level change in the middle of a bit period
  kPulseDistance,  // one burst per bit, the length of its off
  kPulseWidth,     // one burst per bit, the length of its on
  kSymbol,         // bursts or groups of bursts carrying several bits
  kRunLength,      // every on a run of ones, every off a run of zeros
  kAsync,          // serial characters with start and stop bits
};

struct ProtocolTest {
  const char* id;    // the row's Id: the entry is Signal::try<id>
  const char* name;  // for people
  Coding coding;
  Signal::TestFn entry;
  const Signal::FrameNeeds* needs;
};

// Every row, in dispatch order.
extern const ProtocolTest kProtocolTests[kTestCount];

}  // namespace vespin

#endif  // VESPIN_REGISTRY_H
