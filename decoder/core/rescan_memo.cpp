// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/rescan_memo.h"

#include <algorithm>
#include <vector>

#include "core/signal.h"

namespace vespin {

namespace rescan {

namespace {

// Writes of the tests' static state so far, in this thread (the state and
// the memo are the thread's own). Only its changes matter.
thread_local unsigned long staticWrites = 0;
thread_local bool enabled = true;

// One look-ahead's inputs and outputs. The outputs count only while valid is true; the burst
// vector keeps its storage between uses.
struct Memo {
  bool valid = false;
  std::vector<int> bursts;  // the caller's durations
  int freq = 0, single = 0, repeat = 0;
  unsigned w0 = 0, w1 = 0;  // the context the next call must bring
  unsigned long writes = 0;
  char misc[kTextSize] = {}, error[kTextSize] = {};
  int device = -1, subDevice = -1, obc = -1;
  int hex[Report::kHexValues] = {-1, -1, -1, -1};
};

Memo& memo() {
  static thread_local Memo m;
  return m;
}

// Signal treats only values below -1 as options, so -1 passes and -2 does not.
bool noOptions(int device, int subDevice) {
  return device >= -1 && subDevice >= -1;
}

}  // namespace

void noteStaticWrite() { ++staticWrites; }

// Switching either way drops a held result, so nothing kept before the switch can answer after it.
void setEnabled(bool on) {
  enabled = on;
  memo().valid = false;
}

bool holding() { return memo().valid; }

unsigned long staticWriteCount() { return staticWrites; }

// Must be built before the scan runs: the context words and write count saved here are the scan's
// starting state.
LookAhead::LookAhead(Signal& s)
    : s_(s),
      writes_(staticWrites),
      w0_(s.pContext[0]),
      w1_(s.pContext[1]),
      fresh_(enabled && s.pFuncs == Signal::Funcs && !s.optionsGiven &&
             s.aminoPair == 0 && s.zaptorPair == 0) {
  // Cleared so that a true value afterwards can only come from the scan itself.
  s.frameCountRead = false;
}

void LookAhead::keepIfEmpty() const {
  const Signal& s = s_;
  Memo& m = memo();
  // Invalidated first, so an early return leaves no older result behind.
  m.valid = false;
  if (!fresh_ || s.frameCountRead || staticWrites != writes_ ||
      !s.out.name.empty() || !s.out.error.empty())
    return;
  // Two durations per burst: 2 once and 3 repeat bursts copy 10 ints. The sum is widened first so
  // it cannot overflow int.
  m.bursts.assign(s.pCallerBursts,
                  s.pCallerBursts +
                      2 * (static_cast<long long>(s.nSingle) + s.nRepeatGiven));
  m.freq = s.nFreq;
  m.single = s.nSingle;
  m.repeat = s.nRepeatGiven;
  m.w0 = w0_;
  m.w1 = w1_;
  m.writes = writes_;
  Text(m.misc).set(s.out.misc.str());
  Text(m.error).set(s.out.error.str());
  m.device = s.out.device();
  m.subDevice = s.out.subDevice();
  m.obc = s.out.obc();
  for (int k = 0; k < Report::kHexValues; ++k) m.hex[k] = s.out.hex(k);
  m.valid = true;
}

bool answer(unsigned* context, const int* bursts, int freq, int single,
            int repeat, char* protocol, int* device, int* subDevice, int* obc,
            int* hex, char* misc, char* error) {
  Memo& m = memo();
  if (!m.valid) return false;
  m.valid = false;  // a memo answers one call at most
  // Counts are compared before the durations, so std::equal reads no further than the caller's own
  // bursts. Stored counts are clamped at 0, so a negative count never matches.
  if (!enabled || !noOptions(*device, *subDevice) || staticWrites != m.writes ||
      context[0] != m.w0 || context[1] != m.w1 || freq != m.freq ||
      single != m.single || repeat != m.repeat ||
      !std::equal(m.bursts.begin(), m.bursts.end(), bursts))
    return false;
  // Only a scan that left the name empty is kept, so the name needs no stored copy.
  protocol[0] = 0;
  Text(misc).set(m.misc);
  Text(error).set(m.error);
  *device = m.device;
  *subDevice = m.subDevice;
  *obc = m.obc;
  std::copy(m.hex, m.hex + Report::kHexValues, hex);
  return true;
}

}  // namespace rescan

}  // namespace vespin
