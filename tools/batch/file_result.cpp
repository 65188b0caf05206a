/*
 * Turns a file's outcome into fixed text through a switch without a default.
 */
#include "batch/file_result.h"

namespace tavrel {

const char* status_name(FileStatus status) {
  switch (status) {
    case FileStatus::kPending:
      return "pending";
    case FileStatus::kConverted:
      return "converted";
    case FileStatus::kFailed:
      return "failed";
    case FileStatus::kCrashed:
      return "crashed";
    case FileStatus::kTimedOut:
      return "timed_out";
    case FileStatus::kInterrupted:
      return "interrupted";
  }
  // Reached only by a value outside the enumerators, as every named case returns.
  return "";
}

}  // namespace tavrel
