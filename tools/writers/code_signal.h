// What every format reads alike from a code of the model: its carrier and
// the durations it is sent as.
#ifndef TAVREL_TOOLS_WRITERS_CODE_SIGNAL_H
#define TAVREL_TOOLS_WRITERS_CODE_SIGNAL_H

#include <vector>

#include "conversion_model.h"

namespace tavrel {

// The carrier in Hz a code is sent with: its own when it has one, else its
// remote's; 0 means unmodulated.
inline int carrier_of(int remote_freq, const CodeInfo& code) {
  return code.freq != 0 ? code.freq : remote_freq;
}
inline int carrier_of(const RemoteInfo& remote, const CodeInfo& code) {
  return carrier_of(remote.freq, code);
}

// The durations a rendered code is sent as, in microseconds, mark first and
// ending with a space: the rendered durations, followed by the final gap
// (min_remaining_gap) when they end with a mark. This is the signal the
// Pronto line and the decoder see.
inline std::vector<int> sent_durations(const CodeInfo& code) {
  std::vector<int> sent;
  sent.reserve(code.durations.size() + 1);
  sent = code.durations;
  if (sent.size() % 2 == 1) sent.push_back(code.min_remaining_gap);
  return sent;
}

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_CODE_SIGNAL_H
