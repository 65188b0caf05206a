// File names made from remote and code names, safe on any file system a
// remote's files may be copied to (the FAT file systems of SD cards
// included), and made unique.
#ifndef TAVREL_TOOLS_WRITERS_FILE_NAMES_H
#define TAVREL_TOOLS_WRITERS_FILE_NAMES_H

#include <string>
#include <string_view>
#include <unordered_map>

namespace tavrel {

// Longest file name safe_file_name gives, in bytes, before a suffix of
// UniqueNames and a file ending are added: far below the 255 characters of
// FAT's long names.
constexpr size_t kMaxFileNameBytes = 100;

// A file name (without a folder) from a name of the configuration:
//  - valid UTF-8 is kept; every byte that does not start a valid UTF-8
//    sequence, every control character (below U+0020, U+007F to U+009F)
//    and each of
//    < > : " / \ | ? * becomes '_';
//  - leading dots and spaces, and trailing dots and spaces, are dropped;
//    a leading '-' becomes '_', so that no command reads the name as an
//    option;
//  - the name is cut to kMaxFileNameBytes bytes at a character boundary;
//  - a name that is reserved on Windows and FAT (CON, PRN, AUX, NUL, COM1
//    to COM9, LPT1 to LPT9, in any letter case, alone or before a dot) gets
//    a '_' after its reserved part; an empty result becomes "_".
std::string safe_file_name(std::string_view name);

// Makes names unique in the order they are given: the first time a name
// comes it is kept; when it equals one given back before, " (2)", " (3)",
// ... is appended, the smallest number that makes it unique. A later name
// that equals such a numbered one is itself numbered, so no two names
// given back are equal whatever the input. With ignore_case, names that
// differ only in the case of letters (A-Z and the Latin-1 letters
// U+00C0-U+00DE) count as equal, as on FAT.
class UniqueNames {
 public:
  explicit UniqueNames(bool ignore_case = true) : ignore_case_(ignore_case) {}
  std::string add(const std::string& name);
  void clear() { taken_.clear(); }

 private:
  std::string key(const std::string& name) const;
  bool ignore_case_;
  // Key of each name given back, with the next number to try after it.
  std::unordered_map<std::string, int> taken_;
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_FILE_NAMES_H
