// The next call's scan, read ahead.
//
// After a decoding, the finishing step looks at the frames that follow it:
// it resumes the frame scan from the decoding's context. When that look
// finds nothing, the call returns that same context, and the caller's next
// call (the one that tells it the signal holds no further decoding) runs
// the very same scan from it and finds nothing again. A tavrel run spends
// about a third of its decoding on that repeated scan. The memo keeps what
// the look-ahead left in the caller's outputs, and the next call with the
// same signal and context answers from it without scanning.
//
// The two scans are the same only when nothing they read differs:
// - the input: the same durations, counts and carrier, and in neither call
//   an option (device or sub-device below -1), so no extra part, the
//   default context level and no carrier data;
// - the state the tests keep between calls (held-frame counters, pair
//   flags, DirecTV's parm): every write of it is noted, and a look-ahead
//   during which, or since which, one happened is not used;
// - the Signal: the look-ahead runs on the object of the finished
//   decoding, a new call on a fresh one. The tests read only what they or
//   the scan set first, except the frame count (a look-ahead that reads it
//   is not kept) and the Amino/Zaptor pair flags (kept only when clear);
// - the tests: only a scan through the real dispatch table is kept.
// The test suite and the decoder fuzz target compare calls with the memo
// on and off.
#ifndef VESPIN_RESCAN_MEMO_H
#define VESPIN_RESCAN_MEMO_H

namespace vespin {

class Signal;

namespace rescan {

// Notes a write of the tests' own static state.
void noteStaticWrite();

// The memo is on unless a test turns it off to compare (for the calling
// thread: the memo, like the tests' state, is each thread's own).
void setEnabled(bool on);

// Whether a look-ahead's outputs are held for the next call, and how many
// static writes were noted so far (for tests).
bool holding();
unsigned long staticWriteCount();

// Taken just before the finishing step's look-ahead scan.
class LookAhead {
 public:
  explicit LookAhead(Signal& s);
  // After the scan: keeps its outputs for the next call when the scan
  // found nothing and may stand for a new call's scan.
  void keepIfEmpty() const;

 private:
  Signal& s_;
  unsigned long writes_;  // static writes before the scan
  unsigned w0_, w1_;      // the context the scan resumed from
  bool fresh_;            // the Signal holds nothing a new one would not
};

// Answers a call from the memo when it may; returns true when it did (the
// outputs are written, the context is left as it is). Any other call
// forgets the memo.
bool answer(unsigned* context, const int* bursts, int freq, int single,
            int repeat, char* protocol, int* device, int* subDevice, int* obc,
            int* hex, char* misc, char* error);

}  // namespace rescan

}  // namespace vespin

#endif  // VESPIN_RESCAN_MEMO_H
