// SPDX-License-Identifier: GPL-2.0-or-later
// The decoder entry: one Signal per call, finished by nextDecoding, which
// leaves the outputs and the context words for the next call.
#include "vespin.h"

#include "core/rescan_memo.h"
#include "core/signal.h"

extern "C" void Vespin(unsigned int* context, int* bursts, int freq,
                       int singleBurstCount, int repeatBurstCount,
                       char* protocol, int* device, int* subDevice, int* obc,
                       int* hex, char* misc, char* error) {
  // Fewer than two bursts, or a negative count, describe no signal: leave
  // the outputs and the context as the caller put them.
  if (singleBurstCount < 0 || repeatBurstCount < 0) return;
  if (static_cast<long long>(singleBurstCount) + repeatBurstCount < 2) return;
  // The call after a decoding may be answered by that call's look-ahead.
  if (vespin::rescan::answer(context, bursts, freq, singleBurstCount,
                             repeatBurstCount, protocol, device, subDevice, obc,
                             hex, misc, error))
    return;
  vespin::Signal signal(context, bursts, freq, singleBurstCount,
                        repeatBurstCount, protocol, device, subDevice, obc, hex,
                        misc, error);
  signal.nextDecoding();
}
