// SPDX-License-Identifier: GPL-2.0-or-later
// Where an output document is written. A regular file (one that exists, or
// a new one) is written as a file without a name in its own folder (or,
// where the file system makes none, under a temporary name there) and
// linked or renamed over the target only when complete, so that the target
// always holds a whole document: the previous one until the new one is done,
// and one of them when several runs write it at once. Devices, FIFOs and the
// open files /proc names (/dev/stdout) are written directly, as is a file
// whose folder takes no new file (an existing file there is overwritten in
// place, as it always could be).
//
// The temporary file is made as an ordinary create would make the target
// (mode 0666 less the umask, the folder's default ACL) and, replacing a
// file, takes that file's mode (and, where allowed, its owner and group).
// A symbolic link is followed: the file it names is replaced, the link
// stays. The new file is not synced to disk before the rename: that would
// cost every run a disk flush, and protects only against a system crash;
// an interrupted or failed run leaves the previous file as it was.
//
// A file without a name is gone with its descriptor, however the run ends.
// A temporary name is given only for the rename over an existing target,
// with the ending signals held back until it is done. A file written under
// a temporary name from the start is removed when the run ends by exit or
// by a signal that ends a process (SIGTERM, SIGINT, SIGHUP, SIGXFSZ ...;
// not SIGKILL), and by discard().
#ifndef TAVREL_TOOLS_OUTPUT_FILE_H
#define TAVREL_TOOLS_OUTPUT_FILE_H

#include <string>

namespace tavrel {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens path for writing; returns the descriptor, or -1 with errno set
  // when the file cannot be written (errno as opening it directly gives).
  int open(const std::string& path);
  // Once the document is written: puts it in place. A file without a name
  // (unnamed()) is put in place through its descriptor, before that is
  // closed; any other after it was closed. Returns false with errno set
  // (and a temporary file removed) on failure.
  bool commit();
  // The document is written as a file without a name.
  bool unnamed() const { return unnamed_fd_ >= 0; }
  // Removes the temporary file, if any; the target stays as it was.
  void discard();

  // The temporary file's path; empty when written directly or without a
  // name.
  const std::string& temporary() const { return temp_; }

 private:
  bool link_unnamed();

  int unnamed_fd_ = -1;          // the file without a name, until linked
  bool by_descriptor_ = false;   // it is linked by its descriptor
  bool target_existed_ = false;  // it replaces a file
  std::string temp_;
  std::string target_;
  int slot_ = -1;  // the temporary's place in the removal list
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_OUTPUT_FILE_H
