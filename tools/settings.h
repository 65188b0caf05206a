// SPDX-License-Identifier: GPL-2.0-or-later
// Run settings of the export driver and its log hook.
//
// The settings are process-wide, set once while the command line is read and
// only read afterwards. They live in namespace tavrel so that none of them
// clashes with the globals the LIRC library defines itself (it has its own
// `progname`, `logprintf` and `repeat_remote`).
#ifndef TAVREL_TOOLS_SETTINGS_H
#define TAVREL_TOOLS_SETTINGS_H

#include <cstdarg>
#include <optional>
#include <string>

struct ir_remote;

namespace tavrel {

// Program name in the usage line, the version line and the messages of the
// run and of its writers; "tavrel", or the name of another program that
// writes through the same writers (vespin sets its own before it does).
extern const char* progname;
// Program version, and the LIRC version the document format names.
extern const char* const program_version;
extern const char* const lirc_version;

// Path of the LIRC configuration file ("lircd.conf" unless given).
extern std::string configfile;
// Output path from -o; "-" means standard output. Unset: built from
// configfile when the document is opened.
extern std::optional<std::string> outputfilename;
// Only the remote of exactly this name is exported, when set.
extern std::optional<std::string> selected_remote;
// Name of the output format (-f); "xml" unless given.
extern std::string output_format;
// Whether a run that wrote its output says so on standard error ("XML
// export PATH successfully created.").
extern bool announce_success;
// Debug level; 0 silences all diagnostics, the LIRC library's included.
extern int debug;
// The parsed remotes, linked through ir_remote::next.
extern ir_remote* remotes;

// Log hook: printf-style message on standard error, only when debug is
// non-zero. A newline is added when the format does not end with one. The
// priority is accepted and ignored. errno is preserved.
void logprintf(int prio, const char* format_str, ...)
    __attribute__((format(printf, 2, 3)));

// Prints one fatal line on standard error, exactly as formatted, and ends
// the process with status 1.
[[noreturn]] void fatal(const char* format_str, ...)
    __attribute__((format(printf, 1, 2)));

// printf into a std::string of any length.
std::string strprintf(const char* format_str, ...)
    __attribute__((format(printf, 1, 2)));
// The same with the arguments in a va_list, which it uses up.
std::string vstrprintf(const char* format_str, va_list ap)
    __attribute__((format(printf, 1, 0)));

// A text setting as the settings echo shows it: "(null)" when unset.
const char* shown(const std::optional<std::string>& value);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_SETTINGS_H
