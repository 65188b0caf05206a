// The summary of a batch run: a short text for standard error and the
// JSON document of --summary.
#ifndef TAVREL_TOOLS_BATCH_SUMMARY_H
#define TAVREL_TOOLS_BATCH_SUMMARY_H

#include <string>
#include <vector>

#include "batch/file_result.h"
#include "batch/walk.h"

namespace tavrel {

// One input of the run.
struct BatchEntry {
  std::string input;   // its path, as a single run would be given it
  std::string output;  // its output, relative to the output folder
  FileResult result;
};

struct BatchReport {
  std::string outdir;  // as given
  std::string format;  // the output format's name
  std::vector<BatchEntry> files;
  std::vector<WalkProblem> problems;
  int duplicates = 0;
  int signal = 0;  // the signal that stopped the run, 0 when it ran through
};

struct BatchTotals {
  long long files = 0;
  long long converted = 0, failed = 0, crashed = 0, timed_out = 0;
  long long not_done = 0;   // pending or interrupted
  ConversionCounts counts;  // sums over the converted files
  ProtocolCounts protocols;
};

BatchTotals batch_totals(const BatchReport& report);

// Most frequent entries shown in the text summary.
constexpr size_t kSummaryTop = 10;

// The lines for standard error.
std::string summary_text(const BatchReport& report);

// The JSON document, as schema/batch-summary.schema.json describes it.
std::string summary_json(const BatchReport& report);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_SUMMARY_H
