// One file's conversion inside a batch worker process, and the record of
// counts it hands back to the batch.
#ifndef TAVREL_TOOLS_BATCH_CONVERT_ONE_H
#define TAVREL_TOOLS_BATCH_CONVERT_ONE_H

#include <string>
#include <string_view>

#include "batch/file_result.h"

namespace tavrel {

// The conversion a single run does: reads the configuration the settings
// name and writes the output, guarded as run_guarded() tells it; returns
// the exit status.
using ConversionWork = int (*)(bool guarded);

// In the worker: converts input into output exactly as a single run with
// -o output would, in a guarded child (so a library crash ends only that
// child), then writes the counts record to result_fd. Returns the worker's
// exit status.
int convert_one(ConversionWork work, const std::string& input,
                const std::string& output, int result_fd);

// Whether a line of the worker's standard error is the single run's
// success message for output, which a batch does not show.
bool is_success_line(std::string_view line, const std::string& output);

// The counts record: text lines "counts R C F D" and "protocol N NAME".
std::string result_record(const FileResult& result);
// Reads a record into result's counts and protocols; false when malformed.
bool read_result_record(std::string_view text, FileResult* result);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_CONVERT_ONE_H
