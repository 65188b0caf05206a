// The output formats: their names, how they lay out their output and the
// factory of each one's writer. A new format is one row of the table in
// formats.cpp.
#ifndef TAVREL_TOOLS_WRITERS_FORMATS_H
#define TAVREL_TOOLS_WRITERS_FORMATS_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "writer.h"

namespace tavrel {

enum class Layout {
  kSingleFile,  // one file; -o names it, "-" is standard output
  kPerRemote,   // one file per remote in a folder that -o names
};

struct Format {
  const char* name;   // the value of -f / --format
  const char* label;  // in "<label> export PATH successfully created."
  Layout layout;
  // The ending of the default output's name after the configuration's base
  // name: the file's ending for a single-file format, "/" for a per-remote
  // format, whose default folder is the base name itself.
  const char* extension;
  const char* summary;  // one line of --help
  std::unique_ptr<Writer> (*make)(const std::string& output);
};

// All formats, in the order --help lists them.
const std::vector<Format>& formats();

// The format of this name, or null.
const Format* find_format(std::string_view name);

// The names of all formats, separated by ", ".
std::string format_names();

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_FORMATS_H
