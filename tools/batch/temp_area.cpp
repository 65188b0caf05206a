// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/temp_area.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/case_fold.h"

namespace tavrel {

namespace {

// Open folders nftw may hold while it walks.
constexpr int kWalkFds = 16;
// The process's umask still takes away bits from this mode.
constexpr mode_t kFolderMode = 0777;

// nftw() passes its callback no user data, so failures are noted here; remove_tree() resets it,
// and two walks must not run at once.
bool all_removed = true;

int remove_entry(const char* path, const struct stat*, int type, struct FTW*) {
  int done = type == FTW_DP ? ::rmdir(path) : ::unlink(path);
  if (done != 0) all_removed = false;
  // A nonzero value would stop the walk; going on removes as much as possible.
  return 0;
}

// Makes every missing folder between root and the output rel names inside
// it. A folder there that is a symbolic link (one a user or another program
// put into the output folder) is not followed: outputs stay inside root.
std::string make_parents(const std::string& root, const std::string& rel) {
  // Visits each prefix that ends before a slash: "a/b/c.xml" checks "a", then "a/b", and leaves
  // the last component alone.
  for (size_t at = rel.find('/'); at != std::string::npos;
       at = rel.find('/', at + 1)) {
    std::string dir = root + "/" + rel.substr(0, at);
    struct stat st;
    if (::lstat(dir.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode))
        return "not written: " + dir +
               " is a symbolic link, which outputs do not follow";
      if (!S_ISDIR(st.st_mode))
        return "cannot make the folder " + dir + ": " + std::strerror(ENOTDIR);
      continue;
    }
    if (::mkdir(dir.c_str(), kFolderMode) != 0 && errno != EEXIST)
      return "cannot make the folder " + dir + ": " + std::strerror(errno);
  }
  return "";
}

}  // namespace

bool remove_tree(const std::string& path) {
  all_removed = true;
  // FTW_DEPTH visits contents before their folder, so rmdir() finds it empty; FTW_PHYS removes a
  // symbolic link itself and not what it points to. A path that does not exist counts as removed.
  if (::nftw(path.c_str(), remove_entry, kWalkFds, FTW_DEPTH | FTW_PHYS) != 0)
    return errno == ENOENT;
  return all_removed;
}

TempArea::~TempArea() { remove(); }

bool TempArea::create(const std::string& outdir,
                      const std::set<std::string>& avoid) {
  std::string base = kTempAreaPrefix + std::to_string(::getpid());
  for (int n = 1;; ++n) {
    std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    // avoid must hold folded names, as the lookup folds only the candidate.
    if (avoid.count(fold_case(name)) != 0) continue;
    std::string path = outdir + "/" + name;
    if (::mkdir(path.c_str(), 0700) == 0) {
      path_ = path;
      return true;
    }
    // An existing name leads to the next number; any other error would recur, so it ends the
    // search.
    if (errno != EEXIST) return false;
  }
}

std::string TempArea::path_of(const std::string& name) const {
  return path_ + "/" + name;
}

void TempArea::remove() {
  // An empty path_ means nothing is owned, so a second call, or the destructor after remove(),
  // does nothing.
  if (path_.empty()) return;
  remove_tree(path_);
  path_.clear();
}

std::string install_output(const std::string& from, const std::string& root,
                           const std::string& rel, bool folder,
                           const std::string& old) {
  std::string failure = make_parents(root, rel);
  if (!failure.empty()) return failure;
  const std::string to = root + "/" + rel;
  struct stat st;
  // rename() cannot replace a folder that has contents, so an existing one is first moved aside to
  // old; a file is replaced directly.
  bool replace_folder =
      folder && ::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (replace_folder && ::rename(to.c_str(), old.c_str()) != 0)
    return "cannot replace " + to + ": " + std::strerror(errno);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    // Saved first, because moving the old folder back may change errno.
    int err = errno;
    if (replace_folder) ::rename(old.c_str(), to.c_str());
    return "cannot write " + to + ": " + std::strerror(err);
  }
  // The old folder is deleted only once the new one is in place.
  if (replace_folder) remove_tree(old);
  return "";
}

}  // namespace tavrel
