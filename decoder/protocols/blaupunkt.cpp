// Placeholder until this protocol family is implemented.
#include "core/signal.h"

void Signal::tryXX() {}
int Signal::moreBlaupunkt(int) { return -1; }
