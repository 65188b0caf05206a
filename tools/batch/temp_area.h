// SPDX-License-Identifier: GPL-2.0-or-later
// The private folder of a batch run inside the output folder, where the
// workers write: an output is moved to its final name only once complete,
// and whatever is left there (a stopped worker's partial file) is removed.
#ifndef TAVREL_TOOLS_BATCH_TEMP_AREA_H
#define TAVREL_TOOLS_BATCH_TEMP_AREA_H

#include <set>
#include <string>

namespace tavrel {

// Prefix of the private folder's name; the process id follows.
constexpr const char kTempAreaPrefix[] = ".tavrel-batch-";

// Removes path and, when it is a folder, everything in it (symbolic links
// are removed, never followed). Returns false when something stayed.
bool remove_tree(const std::string& path);

class TempArea {
 public:
  TempArea() = default;
  ~TempArea();
  TempArea(const TempArea&) = delete;
  TempArea& operator=(const TempArea&) = delete;

  // Makes the folder in outdir, under a name whose folded form is not in
  // avoid. Returns false with errno set when it cannot be made.
  bool create(const std::string& outdir, const std::set<std::string>& avoid);
  // A path inside the folder.
  std::string path_of(const std::string& name) const;
  // Removes the folder and all in it.
  void remove();

 private:
  std::string path_;
};

// Moves the complete output from into place at root/rel (replacing a
// file, or a folder of the same name for folder outputs), making the
// folders between; a folder there that is a symbolic link is refused, so
// nothing is written outside root. old is a free name in the temporary area
// for a replaced folder. Returns an empty string, or the reason it failed.
std::string install_output(const std::string& from, const std::string& root,
                           const std::string& rel, bool folder,
                           const std::string& old);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_TEMP_AREA_H
