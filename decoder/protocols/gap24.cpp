// Placeholder until this protocol family is implemented.
#include "core/signal.h"

bool Signal::gapBits24(const GapFrame&) { return false; }
