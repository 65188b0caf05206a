// Placeholder until this protocol family is implemented.
#include "core/signal.h"

bool Signal::gapBits15(const GapFrame&) { return false; }
