// The folder of a per-remote format: one file per remote, named after the
// remote (safe_file_name, made unique ignoring case) with the format's file
// ending. A configuration with two remotes "TV" and "tv" gives TV.ir and
// "tv (2).ir".
#ifndef TAVREL_TOOLS_WRITERS_REMOTE_FOLDER_H
#define TAVREL_TOOLS_WRITERS_REMOTE_FOLDER_H

#include <string>

#include "file_names.h"
#include "writer.h"
#include "xml_writer.h"

namespace tavrel {

class RemoteFolder {
 public:
  RemoteFolder(std::string folder, std::string ending)
      : folder_(std::move(folder)), ending_(std::move(ending)) {}

  // Creates the folder, and its parents, when missing. A path that exists
  // and is not a folder, or a folder that cannot be made, ends the run with
  // "Cannot create folder PATH: REASON, exiting." and status 1.
  void create();

  // Opens the file of a remote for writing; ends the run with "Cannot open
  // PATH for writing, exiting." when it cannot be opened.
  void open(XmlOutput& out, const std::string& remote_name);

  // The path of the file for a remote, a new unique one for each call.
  std::string next_path(const std::string& remote_name);

 private:
  std::string folder_;
  std::string ending_;
  UniqueNames names_;
};

// A writer of one file per remote in a RemoteFolder: the folder is made
// at begin_file, each remote's file opened with its header at
// begin_remote and closed at end_remote; the format writes its codes into
// out_.
class PerRemoteWriter : public Writer {
 public:
  PerRemoteWriter(const std::string& folder, std::string ending,
                  std::string header)
      : folder_(folder, std::move(ending)), header_(std::move(header)) {}

  void begin_file(const FileInfo&) override { folder_.create(); }
  void begin_remote(const RemoteInfo& remote) override {
    folder_.open(out_, remote.name);
    out_.write(header_);
  }
  void end_remote() override { out_.close(); }

 protected:
  XmlOutput out_;

 private:
  RemoteFolder folder_;
  std::string header_;
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_REMOTE_FOLDER_H
