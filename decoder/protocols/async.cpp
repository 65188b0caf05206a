// Placeholder until this protocol family is implemented.
#include "core/signal.h"

void Signal::tryAsync() {}
void Signal::tryAirboard() {}
void Signal::tryAirAsync() {}
int Signal::decodeAsync(float*, int, int, double, double, int, int) { return 0; }
