// Case folding of file names, for telling which names one file would get
// on a file system that ignores case.
#ifndef TAVREL_TOOLS_BATCH_CASE_FOLD_H
#define TAVREL_TOOLS_BATCH_CASE_FOLD_H

#include <string>
#include <string_view>

namespace tavrel {

// The name with its letters in lower case: ASCII, and in UTF-8 text the
// letters of Latin-1, Latin Extended-A, Greek and Cyrillic that have a
// simple lower-case form. Bytes that are not UTF-8 are kept as they are.
// Two names that fold alike are taken as the same file.
std::string fold_case(std::string_view name);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_CASE_FOLD_H
