// The outcome of one file of a batch run.
#ifndef TAVREL_TOOLS_BATCH_FILE_RESULT_H
#define TAVREL_TOOLS_BATCH_FILE_RESULT_H

#include <map>
#include <string>

#include "conversion_model.h"

namespace tavrel {

enum class FileStatus {
  kPending,      // not converted yet
  kConverted,    // output complete and in place
  kFailed,       // the conversion ended with an error message
  kCrashed,      // the conversion died from a signal
  kTimedOut,     // stopped at the time limit
  kInterrupted,  // the run was stopped before this file was done
};

// The name of a status in the JSON summary ("converted", "timed_out", ...).
const char* status_name(FileStatus status);

// Codes by the protocol of their first decoding.
using ProtocolCounts = std::map<std::string, long long>;

struct FileResult {
  FileStatus status = FileStatus::kPending;
  std::string message;  // why it was not converted
  ConversionCounts counts;
  ProtocolCounts protocols;
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_FILE_RESULT_H
