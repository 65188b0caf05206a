// Placeholder until this protocol family is implemented.
#include "core/signal.h"

bool Signal::gapBits48(const GapFrame&) { return false; }
bool Signal::gapBits56(const GapFrame&) { return false; }
