// Finding the configuration files of a batch run: the PATHs given, with
// folders walked recursively.
#ifndef TAVREL_TOOLS_BATCH_WALK_H
#define TAVREL_TOOLS_BATCH_WALK_H

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// Whether a file name is a configuration file. Without a pattern: names
// ending in ".conf" or containing ".conf." (as "lircd.conf.<model>"), but
// not the mouse-daemon files "lircmd.conf", "lircmd.conf.<x>" and
// "<x>.lircmd.conf". With a pattern: names the shell glob matches.
bool is_config_name(const std::string& name,
                    const std::optional<std::string>& pattern);

// One configuration file found.
struct InputFile {
  int root = 0;      // index of the PATH it was found in
  std::string path;  // the PATH joined with rel: how a single run names it
  std::string rel;   // path relative to its PATH; a file PATH's base name
  dev_t dev = 0;
  ino_t ino = 0;
};

// A PATH or folder that gave nothing: its name and a one-line reason.
struct WalkProblem {
  std::string path;
  std::string message;
};

struct WalkResult {
  std::vector<InputFile> files;  // by PATH in order, then sorted by rel
  std::vector<WalkProblem> problems;
  int duplicates = 0;  // files reached again, converted only once
};

// A folder the walk does not enter (the output folder).
struct SkipDir {
  bool set = false;
  dev_t dev = 0;
  ino_t ino = 0;
};

// Walks the PATHs. A PATH naming a file is taken whatever its name;
// folders are walked recursively for configuration file names, symbolic
// links to folders are not followed, skip is not entered, and a file
// reached a second time (hard or symbolic link, PATH given twice) is
// dropped.
WalkResult walk_inputs(const std::vector<std::string>& paths,
                       const std::optional<std::string>& pattern,
                       const SkipDir& skip);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_WALK_H
