// The folder of a per-remote format: one file per remote, named after the
// remote (safe_file_name, made unique ignoring case) with the format's file
// ending. A configuration with two remotes "TV" and "tv" gives TV.ir and
// "tv (2).ir".
#ifndef TAVREL_TOOLS_WRITERS_REMOTE_FOLDER_H
#define TAVREL_TOOLS_WRITERS_REMOTE_FOLDER_H

#include <string>

#include "file_names.h"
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

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_REMOTE_FOLDER_H
