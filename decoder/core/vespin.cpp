// Placeholder entry until the frame scan lands: reports nothing.
#include "vespin.h"

extern "C" void Vespin(unsigned int*, int*, int, int, int, char*, int*, int*,
                       int*, int*, char*, char*) {}
