// Where each input of a batch run writes its output, below the output
// folder. Names are made unique by construction: no two inputs get the
// same output, nor the index or summary, also where case is ignored.
#ifndef TAVREL_TOOLS_BATCH_OUTPUT_PLAN_H
#define TAVREL_TOOLS_BATCH_OUTPUT_PLAN_H

#include <string>
#include <vector>

#include "batch/walk.h"

namespace tavrel {

// What one conversion writes: a file with this extension (".xml"), or a
// folder of files (extension empty).
struct OutputKind {
  std::string extension;
  bool folder = false;
};

// A PATH of the run: as given, and whether it is a folder.
struct InputRoot {
  std::string path;
  bool folder = false;
};

// The output name of a configuration file name: without its ".conf"
// ending, if it has one, then the extension ("TV.lircd.conf" gives
// "TV.lircd.xml", "lircd.conf.rm7" gives "lircd.conf.rm7.xml").
std::string output_name(const std::string& input_name,
                        const std::string& extension);

// The name of the folder the outputs of a folder PATH go to when several
// PATHs are given: its last component ("remotes/" gives "remotes"); for
// ".", ".." or "/" the last component of its real path, or "root".
std::string root_folder_name(const std::string& path);

// "name (n)" before extension, when name ends with it, else at the end.
std::string numbered_name(const std::string& name, int n,
                          const std::string& extension);

// The output path of every input, relative to the output folder, in the
// order of the inputs. With several PATHs each folder PATH's outputs go to
// a folder named after it (made unique); a file PATH's output goes to the
// top. reserved holds paths relative to the output folder that no output
// may take (the index, the summary). A name already taken, as folded by
// fold_case, by a reserved path, an earlier output or a folder of the
// outputs gets " (2)", " (3)", ... before its extension.
std::vector<std::string> plan_outputs(const std::vector<InputRoot>& roots,
                                      const std::vector<InputFile>& files,
                                      const OutputKind& kind,
                                      const std::vector<std::string>& reserved);

// The folders (relative paths) the plan needs, parents before children.
std::vector<std::string> output_folders(const std::vector<std::string>& plan);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_OUTPUT_PLAN_H
