// SPDX-License-Identifier: GPL-2.0-or-later
// The dispatch table, its needs and the registry, all from the rows of
// protocol_tests.def.
#include "core/registry.h"

namespace vespin {

const Signal::TestFn Signal::Funcs[Signal::kTests] = {
#define PROTOCOL_TEST(id, name, coding) &Signal::try##id,
#include "core/protocol_tests.def"
#undef PROTOCOL_TEST
};

const Signal::FrameNeeds* const Signal::Needs[Signal::kTests] = {
#define PROTOCOL_TEST(id, name, coding) &Signal::needs##id,
#include "core/protocol_tests.def"
#undef PROTOCOL_TEST
};

const ProtocolTest kProtocolTests[kTestCount] = {
#define PROTOCOL_TEST(id, name, coding) \
  {#id, name, Coding::coding, &Signal::try##id, &Signal::needs##id},
#include "core/protocol_tests.def"
#undef PROTOCOL_TEST
};

}  // namespace vespin
