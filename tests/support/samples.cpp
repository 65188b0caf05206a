// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/samples.h"

namespace vt {

std::vector<Sample>& samples() {
  static std::vector<Sample> all;
  return all;
}

}  // namespace vt
