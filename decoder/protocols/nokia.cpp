// Placeholder until this protocol family is implemented.
#include "core/signal.h"

void Signal::tryNokia() {}
