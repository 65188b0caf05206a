// Where an output document is written. A regular file (one that exists, or
// a new one) is written under a temporary name in its own folder and
// renamed over the target only when complete, so that the target always
// holds a whole document: the previous one until the new one is done, and
// one of them when several runs write it at once. Devices, FIFOs and the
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
// Until it is renamed, a temporary file is removed when the run ends by
// exit or by a signal that ends a process (SIGTERM, SIGINT, SIGHUP,
// SIGXFSZ ...; not SIGKILL), and by discard().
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
  // After the descriptor was closed: puts the document in place. Returns
  // false with errno set (and the temporary file removed) on failure.
  bool commit();
  // Removes the temporary file, if any; the target stays as it was.
  void discard();

  // The temporary file's path; empty when written directly.
  const std::string& temporary() const { return temp_; }

 private:
  std::string temp_;
  std::string target_;
  int slot_ = -1;  // the temporary's place in the removal list
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_OUTPUT_FILE_H
