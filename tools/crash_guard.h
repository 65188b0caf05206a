// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the export so that the LIRC library reads the configuration only
// once. The library follows null pointers on some malformed files; when it
// dies before it has finished reading the file, the run ends as a parse
// failure instead of a crash.
#ifndef TAVREL_TOOLS_CRASH_GUARD_H
#define TAVREL_TOOLS_CRASH_GUARD_H

#include <signal.h>

namespace tavrel {

// Time the library is given to read a configuration: far more than any
// real one takes, but an include of a device that never ends (/dev/zero)
// would keep it reading for ever.
constexpr unsigned kParseSeconds = 60;

// Runs work in this process, guarded, and returns its status. work is
// told whether it runs guarded; unguarded (the guard could not be set up)
// it must guard the library's parse itself. Until work calls
// parse_survived(), a fault (or an abort, or a limit the process exceeds)
// ends the run with "parsing of config file failed" and status 1, and a
// parse not over after parse_seconds ends it the same way, with the time
// limit named. Later faults end the process by their signal, as they
// would without the guard. Until then the guard holds its own handlers for
// these signals, a stack of its own for them (when none is set up) and a
// timer; parse_survived() gives the previous ones back.
int run_guarded(int (*work)(bool guarded),
                unsigned parse_seconds = kParseSeconds);

// Runs work as the guarded child of a caller that made this process itself
// and waits for it (a batch worker): parse_survived() writes one byte to
// survived_fd, so that the caller tells a crash while the library reads
// the configuration (no byte) from a later one. Ends the process with
// work's status.
[[noreturn]] void run_as_guarded_child(int (*work)(bool guarded),
                                       int survived_fd);

// Held by the guarded work while the library reads the configuration: in
// a guarded child (run_as_guarded_child) a fault then ends the child by its
// signal, even where a sanitizer would catch it and exit with a status of
// its own. Under run_guarded() the guard's own handlers stay in place.
class FaultsKill {
 public:
  FaultsKill();
  ~FaultsKill();
  FaultsKill(const FaultsKill&) = delete;
  FaultsKill& operator=(const FaultsKill&) = delete;

  // The faults it sets back to their default action.
  static constexpr int kFaultCount = 4;

 private:
  bool set_ = false;  // the actions were changed (and are given back)
  struct sigaction saved_[kFaultCount];
};

// Called by the guarded work once the library has read the configuration.
void parse_survived();

}  // namespace tavrel

#endif  // TAVREL_TOOLS_CRASH_GUARD_H
