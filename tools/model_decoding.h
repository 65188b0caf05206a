// SPDX-License-Identifier: GPL-2.0-or-later
// The decoding API's record of a decoding as the conversion model's record,
// which the writers see: the one place where the two meet.
#ifndef TAVREL_TOOLS_MODEL_DECODING_H
#define TAVREL_TOOLS_MODEL_DECODING_H

#include <algorithm>

#include "conversion_model.h"
#include "decoding_record.h"

namespace tavrel {

// Writes the model's record of d over m; its texts keep their room.
inline void assign_model_decoding(Decoding& m, const vespin::Decoding& d) {
  m.protocol.assign(d.protocol);
  m.device = d.device;
  m.subdevice = d.subDevice;
  m.obc = d.obc;
  std::copy_n(d.hex, m.hex.size(), m.hex.begin());
  m.misc.assign(d.misc);
  m.error.assign(d.error);
}

inline Decoding model_decoding(const vespin::Decoding& d) {
  Decoding m;
  assign_model_decoding(m, d);
  return m;
}

}  // namespace tavrel

#endif  // TAVREL_TOOLS_MODEL_DECODING_H
