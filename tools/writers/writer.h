// SPDX-License-Identifier: GPL-2.0-or-later
// The output writer interface: one implementation per output format.
#ifndef TAVREL_TOOLS_WRITERS_WRITER_H
#define TAVREL_TOOLS_WRITERS_WRITER_H

#include "conversion_model.h"

namespace tavrel {

// Receives one conversion in order: begin_file, then for each remote
// begin_remote, its codes, end_remote; then end_file. A writer may keep
// what it needs between calls (a per-remote file, a name table) but not
// the codes themselves beyond what its format needs.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void begin_file(const FileInfo& file) = 0;
  virtual void begin_remote(const RemoteInfo& remote) = 0;
  virtual void code(const CodeInfo& code) = 0;
  virtual void end_remote() = 0;
  // Completes the output; after it returns the output is whole and in
  // place.
  virtual void end_file() = 0;
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_WRITER_H
