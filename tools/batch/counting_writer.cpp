/*
 * Tallies codes as they pass; one that was not rendered counts as failed and never as decoded,
 * even if it carries decodings.
 */
#include "batch/counting_writer.h"

namespace tavrel {

void CountingWriter::code(const CodeInfo& code) {
  ++counts_.codes;
  if (!code.rendered) {
    ++counts_.failed_codes;
    return;
  }
  if (code.decodings.empty()) return;
  ++counts_.decoded_codes;
  ++protocols_[code.decodings.front().protocol];
}

}  // namespace tavrel
