/*
 * Makes the folder of a per-remote format and opens one file in it for each remote. create() has
 * to run before open(), which makes no folders itself. Failures don't return to the caller but end
 * the run through fatal.
 */
#include "remote_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "settings.h"

namespace tavrel {

namespace {

constexpr mode_t kFolderMode = 0777;  // less the umask, as mkdir makes them

// Makes path a folder, its missing parents first. Returns 0 or the errno
// of the failure.
int make_folder(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  size_t slash = path.find_last_of('/');
  // Parents come first: for "a/b/c" the calls make "a", then "a/b". A slash at position 0 stops
  // the recursion at the root.
  if (slash != std::string::npos && slash > 0) {
    int err = make_folder(path.substr(0, slash));
    if (err != 0) return err;
  }
  // EEXIST counts as success, as another process may make the folder between stat and mkdir.
  if (::mkdir(path.c_str(), kFolderMode) == 0 || errno == EEXIST) return 0;
  return errno;
}

}  // namespace

void RemoteFolder::create() {
  std::string path = folder_;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  int err = path.empty() ? ENOENT : make_folder(path);
  if (err != 0)
    fatal("Cannot create folder %s: %s, exiting.\n", folder_.c_str(),
          std::strerror(err));
}

std::string RemoteFolder::next_path(const std::string& remote_name) {
  std::string folder = folder_;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + names_.add(safe_file_name(remote_name)) + ending_;
}

void RemoteFolder::open(XmlOutput& out, const std::string& remote_name) {
  std::string path = next_path(remote_name);
  if (!out.open(path))
    fatal("Cannot open %s for writing, exiting.\n", path.c_str());
}

}  // namespace tavrel
