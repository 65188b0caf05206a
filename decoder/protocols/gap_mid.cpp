// Placeholder until this protocol family is implemented.
#include "core/signal.h"

// Six Signal members answer false for every GapFrame without reading it or changing the signal, so
// their call order cannot matter.
bool Signal::gapBits17(const GapFrame&) { return false; }
bool Signal::gapBits19(const GapFrame&) { return false; }
bool Signal::gapBits20(const GapFrame&) { return false; }
bool Signal::gapBits22(const GapFrame&) { return false; }
bool Signal::gapBits37(const GapFrame&) { return false; }
bool Signal::gapBits40(const GapFrame&) { return false; }
