// SPDX-License-Identifier: GPL-2.0-or-later
// The export driver's side of the LIRC library: loading, rendering and the
// library's log messages.
//
// The library defines its own logging (lirc_log), `repeat_remote` and
// `progname`. Its log function is replaced by one of ours that keeps each
// message as the line the library would write into a log file: after
// every library call these lines are read, the ones the debug level asks
// for are passed to logprintf without the library's line prefix, and the
// errors are counted, which tells a configuration the parser rejected from
// one that holds no remote.
#ifndef TAVREL_TOOLS_LIRC_ADAPTER_H
#define TAVREL_TOOLS_LIRC_ADAPTER_H

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "config_input.h"

struct ir_remote;
struct ir_ncode;

namespace tavrel {

// Sets up the capture of the library's messages for a debug level. Called
// once, before the first library call.
void lirc_log_start(int debug);

// The line the library's log writes for a message of priority prio: its
// log file's shape (see parse_lirc_log_line), with this host's name and
// progname, and a date that only has the library's shape.
std::string lirc_log_line(int prio, std::string_view text);

// The library's verbosity for a debug level. Errors are always generated
// (so that they can be counted); level 0 shows none of them. Any non-zero
// level shows errors, warnings, notices, info and debug messages; levels
// 1, 2 and 3 add the library's three trace levels, one each (level 3 has
// the per-duration messages such as "adding to transmit buffer: %u").
int lirc_level_for(int debug);

// Whether a library message of priority prio is shown at a debug level.
bool lirc_message_shown(int prio, int debug);

// Splits one line of the library's log file, "<date>.<usec> <host>
// <ident>: <Priority>: <text>". Returns false for a line without that
// prefix (the continuation of a message that held a newline).
bool parse_lirc_log_line(std::string_view line, std::string_view ident,
                         int* prio, std::string_view* text);

struct LoadResult {
  ir_remote* remotes = nullptr;  // null when nothing was loaded
  bool parse_error = false;      // the configuration cannot be read
  const char* reason = nullptr;  // what is wrong with it, when known
};

// Parses an open configuration file, read through a ConfigInput. A parse
// failure is a configuration the parser rejected, or one it could not read
// completely: a remote the library cannot load (RawCodesWatch), a text
// above kMaxConfigBytes, more nested includes than the library follows
// (a file that includes itself), or a file the library dies reading, which
// with probe is found out by reading it first in a child process. Without
// probe the caller guards the parse itself (run_guarded).
LoadResult lirc_load(std::FILE* file, const char* name, bool probe = true);

// The one line a parse failure is reported with.
std::string parse_failure_message(const LoadResult& result);

struct Rendering {
  bool rendered = false;       // the library could render the code
  int length = 0;              // durations this code put into the buffer
  std::vector<int> durations;  // the durations when rendered, pulse first
  int min_remaining_gap = 0;   // gap after the signal (microseconds)
};

// Renders a code in its first-press form from a fresh transmit state, so
// that no code's rendering depends on the codes rendered before it.
Rendering lirc_render(ir_remote* remote, ir_ncode* code);
// The same into r, whose durations keep their room from the code before.
void lirc_render(ir_remote* remote, ir_ncode* code, Rendering& r);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_LIRC_ADAPTER_H
