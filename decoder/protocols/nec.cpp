// Placeholder until this protocol family is implemented.
#include "core/signal.h"

bool Signal::gapBits32(const GapFrame&) { return false; }
bool Signal::gapBits42(const GapFrame&) { return false; }
