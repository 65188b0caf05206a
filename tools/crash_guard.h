// Runs the export in a child process that reads the configuration only
// once. The LIRC library follows null pointers on some malformed files; when
// the child dies before the library has finished reading the file, the run
// ends as a parse failure instead of a crash.
#ifndef TAVREL_TOOLS_CRASH_GUARD_H
#define TAVREL_TOOLS_CRASH_GUARD_H

namespace tavrel {

// Time the library is given to read a configuration: far more than any
// real one takes, but an include of a device that never ends (/dev/zero)
// would keep it reading for ever.
constexpr unsigned kParseSeconds = 60;

// Runs work in a child process and returns the status to end with: the
// child's exit status. work is told whether it runs guarded; unguarded
// (no child could be made) it must guard the library's parse itself. When
// the child dies from a signal before it called parse_survived(), "parsing
// of config file failed" is reported and the status is 1; a child that
// dies later takes the parent with it by the same signal. A child that has
// not called parse_survived() after parse_seconds is ended and the run
// fails the same way, with the time limit named.
int run_guarded(int (*work)(bool guarded),
                unsigned parse_seconds = kParseSeconds);

// Held by the guarded work while the library reads the configuration: a
// fault then ends the child by its signal, even where a sanitizer would
// catch it and exit with a status of its own.
class FaultsKill {
 public:
  FaultsKill();
  ~FaultsKill();
  FaultsKill(const FaultsKill&) = delete;
  FaultsKill& operator=(const FaultsKill&) = delete;
};

// Called by the guarded work once the library has read the configuration.
void parse_survived();

}  // namespace tavrel

#endif  // TAVREL_TOOLS_CRASH_GUARD_H
