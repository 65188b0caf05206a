/*
 * Plans the relative output path of every input before anything is written. plan_outputs() fills
 * one set of folded names in a fixed order: reserved paths, folders of the folder PATHs, folders
 * below them, then the outputs. Each output is picked by unique_in() against that set, so earlier
 * entries keep their names and later ones get a number. output_folders() then derives from the
 * finished plan which folders it needs.
 */
#include "batch/output_plan.h"

#include <stdlib.h>

#include <memory>
#include <set>

#include "batch/case_fold.h"

namespace tavrel {

namespace {

constexpr const char kRootFallback[] = "root";

// Works on its own copy, from which trailing slashes are dropped; "/" itself gives an empty
// string.
std::string last_component(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parent_of(const std::string& rel) {
  size_t slash = rel.rfind('/');
  // A path without a slash has the empty parent, which ends the loops that climb with parent_of().
  return slash == std::string::npos ? "" : rel.substr(0, slash);
}

std::string joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return name.empty() ? dir : dir + "/" + name;
}

// The first of name, "name (2)", ... whose folded form is not in taken;
// it is added to taken.
std::string unique_in(std::set<std::string>& taken, const std::string& dir,
                      const std::string& name, const std::string& extension) {
  std::string candidate = joined(dir, name);
  // Each try starts again from name, so numbers do not pile up: with "TV.xml" taken, "tv.xml"
  // becomes "tv (2).xml", then "tv (3).xml".
  for (int n = 2; taken.count(fold_case(candidate)) != 0; ++n)
    candidate = joined(dir, numbered_name(name, n, extension));
  taken.insert(fold_case(candidate));
  return candidate;
}

}  // namespace

std::string output_name(const std::string& input_name,
                        const std::string& extension) {
  constexpr const char kConf[] = ".conf";
  constexpr size_t kConfLen = sizeof kConf - 1;
  size_t n = input_name.size();
  // The name must be longer than the ending, so a file called just ".conf" keeps its name and does
  // not become a bare extension.
  bool conf =
      n > kConfLen && input_name.compare(n - kConfLen, kConfLen, kConf) == 0;
  return input_name.substr(0, conf ? n - kConfLen : n) + extension;
}

std::string root_folder_name(const std::string& path) {
  std::string name = last_component(path);
  if (name != "." && name != ".." && name != "/" && !name.empty()) return name;
  // realpath() allocates the result with malloc(), hence free() as the deleter; null means the
  // path could not be resolved and leads to the fallback.
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr),
                                              &free);
  name = real ? last_component(real.get()) : "";
  if (name == "/" || name.empty()) return kRootFallback;
  return name;
}

std::string numbered_name(const std::string& name, int n,
                          const std::string& extension) {
  // The number goes in at cut: for "TV.xml" with ".xml" cut is 2, giving "TV (2).xml".
  size_t cut = name.size();
  if (!extension.empty() && name.size() >= extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(),
                   extension) == 0)
    cut -= extension.size();
  return name.substr(0, cut) + " (" + std::to_string(n) + ")" +
         name.substr(cut);
}

std::vector<std::string> plan_outputs(
    const std::vector<InputRoot>& roots, const std::vector<InputFile>& files,
    const OutputKind& kind, const std::vector<std::string>& reserved) {
  std::set<std::string> taken;
  for (const std::string& r : reserved) taken.insert(fold_case(r));
  // The folders of the PATHs first, as they hold everything below them.
  std::vector<std::string> prefix(roots.size());
  // With a single PATH, prefix stays empty and its outputs go directly below the output folder.
  if (roots.size() > 1) {
    for (size_t k = 0; k < roots.size(); ++k)
      if (roots[k].folder)
        prefix[k] = unique_in(taken, "", root_folder_name(roots[k].path), "");
  }
  // Then every folder below them that holds an output: an output file of
  // that name could not be made.
  std::vector<std::string> dirs(files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    const InputFile& f = files[k];
    dirs[k] = joined(prefix[f.root], parent_of(f.rel));
    // Climbs through all ancestors, so "a/b" enters both "a/b" and "a". This pass must finish
    // before the first output is named, or an output could take the name of a folder that a later
    // input needs.
    for (std::string d = dirs[k]; !d.empty(); d = parent_of(d))
      taken.insert(fold_case(d));
  }
  std::vector<std::string> plan;
  plan.reserve(files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    // Without a slash rfind() gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string base = files[k].rel.substr(files[k].rel.rfind('/') + 1);
    plan.push_back(unique_in(taken, dirs[k], output_name(base, kind.extension),
                             kind.extension));
  }
  return plan;
}

std::vector<std::string> output_folders(const std::vector<std::string>& plan) {
  std::set<std::string> seen;
  std::vector<std::string> folders;
  for (const std::string& out : plan) {
    std::vector<std::string> chain;
    for (std::string d = parent_of(out); !d.empty(); d = parent_of(d))
      chain.push_back(d);
    // The chain was gathered from the deepest folder upwards; walking it backwards puts parents
    // first, and seen drops folders that earlier outputs already listed.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (seen.insert(*it).second) folders.push_back(*it);
  }
  return folders;
}

}  // namespace tavrel
