/*
 * Turns the PATHs into one ordered list of regular files. walk_inputs takes them in turn; for a
 * folder, Walker recurses and gathers candidates in found, which is then sorted and freed of files
 * already seen by device and inode before it joins the result. What cannot be read becomes a
 * problem entry and the walk goes on with the next name.
 */
#include "batch/walk.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace tavrel {

namespace {

constexpr const char kConf[] = ".conf";
// sizeof counts the closing NUL, hence the 1 taken off: 6 - 1 = 5 for ".conf".
constexpr size_t kConfLen = sizeof kConf - 1;
constexpr const char kMouseConf[] = "lircmd.conf";
constexpr size_t kMouseConfLen = sizeof kMouseConf - 1;

bool ends_with(const std::string& s, const char* tail, size_t len) {
  return s.size() >= len && s.compare(s.size() - len, len, tail) == 0;
}

// "lircmd.conf" as a whole dot-separated part of the name.
bool is_mouse_config(const std::string& name) {
  // A hit that is no whole part does not settle it: in "xlircmd.conf.lircmd.conf" the hit at 1
  // follows an 'x', but the one at 13 follows a dot and ends the name.
  for (size_t at = name.find(kMouseConf); at != std::string::npos;
       at = name.find(kMouseConf, at + 1)) {
    size_t end = at + kMouseConfLen;
    bool starts = at == 0 || name[at - 1] == '.';
    bool ends = end == name.size() || name[end] == '.';
    if (starts && ends) return true;
  }
  return false;
}

std::string joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Walker {
  const std::optional<std::string>& pattern;
  const SkipDir& skip;
  WalkResult& result;
  std::vector<InputFile> found;  // of the PATH being walked

  void problem(const std::string& path, const char* what, int err) {
    std::string message = what;
    if (err != 0) message += std::string(": ") + std::strerror(err);
    result.problems.push_back({path, message});
  }

  // Walks the folder at path (rel below the PATH), adding what it finds.
  void folder(int root, const std::string& path, const std::string& rel) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
      problem(path, "cannot read folder", errno);
      return;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
      errno = 0;
    }
    // Saved before closedir can change it. The names read before the error are still walked.
    int read_err = errno;
    closedir(dir);
    if (read_err != 0) problem(path, "cannot read folder", read_err);
    for (const std::string& name : names) {
      std::string child = joined(path, name);
      std::string child_rel = joined(rel, name);
      struct stat st;
      // lstat shows a link as a link, so one to a folder is not entered and a cycle of links
      // cannot trap the recursion.
      if (lstat(child.c_str(), &st) != 0) {
        problem(child, "cannot read", errno);
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        if (skip.set && st.st_dev == skip.dev && st.st_ino == skip.ino)
          continue;
        folder(root, child, child_rel);
        continue;
      }
      if (!is_config_name(name, pattern)) continue;
      // This stat overwrites st with the target's data, so a link is recorded under the device and
      // inode of its target and counts as the same file.
      if (S_ISLNK(st.st_mode) && stat(child.c_str(), &st) != 0) {
        problem(child, "cannot read", errno);
        continue;
      }
      if (!S_ISREG(st.st_mode)) continue;  // links to folders, devices
      found.push_back({root, child, child_rel, st.st_dev, st.st_ino});
    }
  }
};

}  // namespace

bool is_config_name(const std::string& name,
                    const std::optional<std::string>& pattern) {
  // Without flags, '*' also matches a leading dot. The mouse-daemon names are not excluded here.
  if (pattern) return fnmatch(pattern->c_str(), name.c_str(), 0) == 0;
  bool named = ends_with(name, kConf, kConfLen) ||
               name.find(std::string(kConf) + ".") != std::string::npos;
  return named && !is_mouse_config(name);
}

WalkResult walk_inputs(const std::vector<std::string>& paths,
                       const std::optional<std::string>& pattern,
                       const SkipDir& skip) {
  WalkResult result;
  // Kept across all PATHs: a file reached from two of them stays with the first.
  std::set<std::pair<dev_t, ino_t>> seen;
  Walker walker{pattern, skip, result, {}};
  for (size_t root = 0; root < paths.size(); ++root) {
    const std::string& path = paths[root];
    walker.found.clear();
    struct stat st;
    // Unlike lstat in the walk, this follows links, so a PATH that is itself a link to a folder is
    // walked.
    if (stat(path.c_str(), &st) != 0) {
      walker.problem(path, "cannot read", errno);
      continue;
    }
    int index = static_cast<int>(root);
    if (S_ISDIR(st.st_mode)) {
      if (skip.set && st.st_dev == skip.dev && st.st_ino == skip.ino) {
        walker.problem(path, "is the output folder", 0);
        continue;
      }
      // Lets a folder that already gave a problem of its own go without a second one for being
      // empty.
      size_t problems_before = result.problems.size();
      walker.folder(index, path, "");
      if (walker.found.empty() && result.problems.size() == problems_before)
        walker.problem(path, "holds no configuration file", 0);
    } else if (S_ISREG(st.st_mode)) {
      walker.found.push_back(
          {index, path, base_name(path), st.st_dev, st.st_ino});
    } else {
      walker.problem(path, "is not a file or folder", 0);
      continue;
    }
    // readdir gives no fixed order. Sorting first also settles which name of a file is kept: of
    // the hard links a.conf and b.conf, a.conf stays and b.conf adds 1 to duplicates.
    std::sort(
        walker.found.begin(), walker.found.end(),
        [](const InputFile& a, const InputFile& b) { return a.rel < b.rel; });
    for (InputFile& file : walker.found) {
      if (!seen.insert({file.dev, file.ino}).second) {
        ++result.duplicates;
        continue;
      }
      result.files.push_back(std::move(file));
    }
  }
  return result;
}

}  // namespace tavrel
