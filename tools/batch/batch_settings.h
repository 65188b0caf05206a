// Settings of a batch run: one command converting a whole collection of
// configuration files into an output folder.
#ifndef TAVREL_TOOLS_BATCH_BATCH_SETTINGS_H
#define TAVREL_TOOLS_BATCH_BATCH_SETTINGS_H

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// Seconds one file's conversion may take before its worker is stopped.
constexpr int kDefaultFileTimeout = 60;
// Accepted ranges of the numeric batch options.
constexpr int kMaxJobs = 256;
constexpr int kMaxFileTimeout = 86400;

struct BatchSettings {
  std::optional<std::string> outdir;        // set: the run is a batch run
  std::vector<std::string> paths;           // files and folders, as given
  int jobs = 0;                             // 0: one per processor
  bool quiet = false;                       // no progress line
  std::optional<std::string> summary_path;  // JSON summary file
  std::optional<std::string> pattern;       // file-name glob for inputs
  int timeout_seconds = kDefaultFileTimeout;
  bool batch_option_seen = false;  // a batch-only option was given
};

extern BatchSettings batch_settings;

// Reads a whole decimal number in [min, max] from text. Returns false for
// anything else (signs, blanks, trailing text, out of range).
bool parse_bounded_int(const char* text, int min, int max, int* value);

// The worker count for "jobs": the setting, or the processors this
// process may run on when the setting is 0.
int effective_jobs(int jobs);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_BATCH_SETTINGS_H
