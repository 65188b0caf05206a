/*
 * Holds the settings object of the batch run, and checks numeric options and settles the worker
 * count within fixed limits.
 */
#include "batch/batch_settings.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tavrel {

BatchSettings batch_settings;

bool parse_bounded_int(const char* text, int min, int max, int* value) {
  // strtol() would skip blanks and accept a sign, so the first character is checked beforehand.
  if (text == nullptr || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || n < min || n > max) return false;
  *value = static_cast<int>(n);
  return true;
}

int effective_jobs(int jobs) {
  if (jobs > 0) return jobs;
  cpu_set_t set;
  // A process bound to 2 of 64 processors gets 2 workers.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n < kMaxJobs ? n : kMaxJobs;
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  if (n < 1) return 1;
  return n < kMaxJobs ? static_cast<int>(n) : kMaxJobs;
}

}  // namespace tavrel
