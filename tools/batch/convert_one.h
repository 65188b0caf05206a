// One file's conversion inside a batch worker process, and the record of
// counts it hands back to the batch.
#ifndef TAVREL_TOOLS_BATCH_CONVERT_ONE_H
#define TAVREL_TOOLS_BATCH_CONVERT_ONE_H

#include <string>
#include <string_view>

#include "batch/file_result.h"
#include "writers/writer.h"

namespace tavrel {

// The conversion a single run does (convert()): reads the configuration
// the settings name, writes the output and feeds observer the same calls;
// guarded as run_guarded() tells it; returns the exit status.
using ConversionWork = int (*)(bool guarded, Writer* observer);

// In the worker: converts input into output exactly as a single run with
// -o output would, without its success message, in a guarded child (so
// a library crash ends only that child), counting what it converts, and
// writes the counts record to result_fd. Returns the worker's exit status.
int convert_one(ConversionWork work, const std::string& input,
                const std::string& output, int result_fd);

// The counts record: text lines "counts R C F D" and "protocol N NAME".
std::string result_record(const FileResult& result);
// Reads a record into result's counts and protocols; false when malformed.
bool read_result_record(std::string_view text, FileResult* result);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_CONVERT_ONE_H
