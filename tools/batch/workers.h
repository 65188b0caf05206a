// The worker processes of a batch run: each file is converted in a child
// process of its own, forked from the batch process (which never reads a
// configuration nor calls the decoder, so every child starts from the
// state a single run starts from), at most a given number at a time, each
// within a time limit.
#ifndef TAVREL_TOOLS_BATCH_WORKERS_H
#define TAVREL_TOOLS_BATCH_WORKERS_H

#include <signal.h>

#include <string>
#include <vector>

#include "batch/convert_one.h"
#include "batch/file_result.h"

namespace tavrel {

// One conversion to run.
struct WorkItem {
  std::string input;         // configuration path
  std::string temp_output;   // where the worker writes
  std::string shown_output;  // named instead of temp_output in messages
};

// What the pool reports, in the batch process.
class WorkerEvents {
 public:
  virtual ~WorkerEvents() = default;
  // A line the conversion of item wrote on standard error, without its
  // newline, with temp_output replaced by shown_output.
  virtual void line(size_t item, const std::string& text) = 0;
  // The item is done: status and message set, counts when converted.
  virtual void finished(size_t item, FileResult result) = 0;
  // Called between events, at least every few tenths of a second.
  virtual void tick() = 0;
};

struct PoolSettings {
  int jobs = 1;
  int timeout_seconds = 60;
  ConversionWork work = nullptr;
};

// Runs every item, at most jobs at a time, in order of the items. SIGINT
// and SIGTERM stop the run: the running workers are killed and waited
// for, and their items and those not started are left unreported. The
// two signals are taken while the items run and left blocked on return
// (the caller blocks them before, so that one sent earlier stops the run
// at its start, and one sent later cannot end the cleanup half-way).
// Returns 0, or the signal that stopped the run.
int run_workers(const std::vector<WorkItem>& items, const PoolSettings& pool,
                WorkerEvents& events);

// SIGINT and SIGTERM.
sigset_t stop_signal_set();

// Replaces every occurrence of from in text by to.
std::string replaced(std::string text, const std::string& from,
                     const std::string& to);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_WORKERS_H
