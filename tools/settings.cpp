// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavrel {

const char* progname = "tavrel";
const char* const program_version = TAVREL_VERSION;
const char* const lirc_version = "0.9.0";

std::string configfile = "lircd.conf";
std::optional<std::string> outputfilename;
std::optional<std::string> selected_remote;
std::string output_format = "xml";
bool announce_success = true;
int debug = 0;
ir_remote* remotes = nullptr;

std::string vstrprintf(const char* format_str, va_list ap) {
  // Most texts fit a buffer on the stack and are formatted once; a longer
  // one is formatted again into a string of its length.
  char buf[1024];
  va_list again;
  // The first vsnprintf uses up ap, so the second pass needs its own copy, taken beforehand.
  va_copy(again, ap);
  int n = std::vsnprintf(buf, sizeof buf, format_str, ap);
  std::string out;
  // n leaves out the terminating null, so 1023 characters still fit and 1024 take the second pass.
  // An empty result or a formatting error (n below 0) gives an empty string.
  if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
    out.assign(buf, static_cast<size_t>(n));
  } else if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[0], out.size(), format_str, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

std::string strprintf(const char* format_str, ...) {
  va_list ap;
  va_start(ap, format_str);
  std::string out = vstrprintf(format_str, ap);
  va_end(ap);
  return out;
}

void logprintf(int /*prio*/, const char* format_str, ...) {
  if (debug == 0) return;
  // Kept so that a caller can log between a failing call and its own look at errno.
  int saved_errno = errno;
  va_list ap;
  va_start(ap, format_str);
  std::string text = vstrprintf(format_str, ap);
  va_end(ap);
  size_t len = std::strlen(format_str);
  if (len == 0 || format_str[len - 1] != '\n') text += '\n';
  std::fputs(text.c_str(), stderr);
  errno = saved_errno;
}

// Adds no newline, unlike logprintf, so the format must bring its own. Leaving by std::exit runs
// the atexit handlers, among them the removal of temporary files once output_file.cpp has
// installed it.
void fatal(const char* format_str, ...) {
  va_list ap;
  va_start(ap, format_str);
  std::string text = vstrprintf(format_str, ap);
  va_end(ap);
  std::fputs(text.c_str(), stderr);
  std::exit(1);
}

// The pointer leads into value's own string, so it is valid only while that lives unchanged.
const char* shown(const std::optional<std::string>& value) {
  return value ? value->c_str() : "(null)";
}

}  // namespace tavrel
