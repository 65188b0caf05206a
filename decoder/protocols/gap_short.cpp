// Placeholder until this protocol family is implemented.
#include "core/signal.h"

// These return a constant false and leave cBits, nBit and out untouched; the parameter is unnamed,
// which avoids unused-parameter warnings.
bool Signal::gapBits5(const GapFrame&) { return false; }
bool Signal::gapBits6(const GapFrame&) { return false; }
bool Signal::gapBits10(const GapFrame&) { return false; }
bool Signal::gapBits11(const GapFrame&) { return false; }
bool Signal::gapBits12(const GapFrame&) { return false; }
bool Signal::gapBits13(const GapFrame&) { return false; }
