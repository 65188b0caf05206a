// SPDX-License-Identifier: GPL-2.0-or-later
#include "lirc_adapter.h"

#include <fcntl.h>
#include <lirc/config_file.h>
#include <lirc/ir_remote.h>
#include <lirc/lirc_log.h>
#include <lirc/transmit.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings.h"

namespace tavrel {

namespace {

// What the library has logged and what has been read of it.
struct LogCapture {
  bool started = false;           // lirc_log_start() was called
  std::string pending;            // logged lines not yet read
  std::string host;               // the host name the lines carry
  bool have_host = false;         // host was looked up
  int errors = 0;                 // error messages since the last reset
  bool include_overflow = false;  // the include depth limit was reached
  bool shown = false;             // the message being read is shown
} capture;

struct PrioName {
  const char* name;
  int prio;
};
constexpr PrioName kPrioNames[] = {
    {"Error", LIRC_ERROR},   {"Warning", LIRC_WARNING}, {"Notice", LIRC_NOTICE},
    {"Info", LIRC_INFO},     {"Debug", LIRC_DEBUG},     {"Trace", LIRC_TRACE},
    {"Trace1", LIRC_TRACE1}, {"Trace2", LIRC_TRACE2}};
// The library's name of any other priority.
constexpr const char* kBadPrioName = "(Bad prio)";

// Width of the date the library writes first on each line ("Dec 20
// 02:35:59"), before the microseconds.
constexpr size_t kLogDateWidth = 15;

// What the lines begin with in place of the library's date and
// microseconds, which only count by their shape.
constexpr std::string_view kLineStamp = "Jan  1 00:00:00.000000 ";
static_assert(kLineStamp.size() == kLogDateWidth + 8, "date, usec, space");

// Room the library gives the host name of its lines.
constexpr size_t kHostRoom = 128;

// The file the library is told it logs into, so that it does not log to
// syslog. It is never opened: the library's messages reach logprintf()
// below, which replaces the library's own.
constexpr const char kUnopenedLogFile[] = "/dev/null";

// The environment variable the library's log takes its channels from.
constexpr const char kLogChannelVariable[] = "LIRC_LOGCHANNEL";

// The library's error when an include goes deeper than it follows; it
// then leaves that file out and reads on.
constexpr std::string_view kIncludeDepthError = "too many files included";

// Why a configuration is refused, beyond the parser's own errors.
constexpr const char* kIncludeLoopReason =
    "too many nested includes (does a file include itself?)";
const char* too_large_reason() {
  static const std::string text =
      "larger than " + std::to_string(kMaxConfigMiB) + " MiB";
  return text.c_str();
}

// Time the probe child is given to read a configuration.
constexpr unsigned kProbeSeconds = 10;

const char* prio_name(int prio) {
  for (const PrioName& p : kPrioNames)
    if (p.prio == prio) return p.name;
  return kBadPrioName;
}

// The host name as the library's log gives it, looked up once, when the
// first message comes.
const std::string& log_host() {
  if (!capture.have_host) {
    char name[kHostRoom] = {};
    if (gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    capture.host = name;
    capture.have_host = true;
  }
  return capture.host;
}

void take_line(std::string_view line) {
  int prio = LIRC_INFO;
  std::string_view text;
  if (parse_lirc_log_line(line, progname, &prio, &text)) {
    if (prio == LIRC_ERROR) ++capture.errors;
    if (prio == LIRC_ERROR && text == kIncludeDepthError)
      capture.include_overflow = true;
    capture.shown = lirc_message_shown(prio, debug);
  } else {
    text = line;  // further line of a message with a newline in it
    if (text.empty()) return;
  }
  if (capture.shown)
    logprintf(prio, "%.*s", static_cast<int>(text.size()), text.data());
}

// Passes on, with take, the lines the library has logged since the last
// call; then forgets them.
void drain(bool take) {
  if (!take) {
    capture.pending.clear();
    return;
  }
  size_t start = 0;
  for (size_t nl; (nl = capture.pending.find('\n', start)) != std::string::npos;
       start = nl + 1)
    take_line(std::string_view(capture.pending).substr(start, nl - start));
  capture.pending.erase(0, start);
}

}  // namespace

int lirc_level_for(int debug) {
  if (debug == 0) return LIRC_ERROR;
  if (debug < 0) return LIRC_DEBUG;
  return LIRC_DEBUG + std::min(debug, LIRC_TRACE2 - LIRC_DEBUG);
}

bool lirc_message_shown(int prio, int debug) {
  return debug != 0 && prio <= lirc_level_for(debug);
}

bool parse_lirc_log_line(std::string_view line, std::string_view ident,
                         int* prio, std::string_view* text) {
  size_t i = kLogDateWidth;
  if (line.size() <= i || line[i] != '.') return false;
  size_t digits = ++i;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
    ++i;
  if (i == digits || i >= line.size() || line[i] != ' ') return false;
  size_t host_end = line.find(' ', i + 1);
  if (host_end == std::string_view::npos) return false;
  std::string_view rest = line.substr(host_end + 1);
  if (rest.substr(0, ident.size()) != ident ||
      rest.substr(ident.size(), 2) != ": ")
    return false;
  rest.remove_prefix(ident.size() + 2);
  *prio = LIRC_INFO;
  *text = rest;
  size_t colon = rest.find(": ");
  for (const PrioName& p : kPrioNames) {
    if (rest.substr(0, colon) == p.name) {
      *prio = p.prio;
      *text = rest.substr(colon + 2);
    }
  }
  return true;
}

std::string lirc_log_line(int prio, std::string_view text) {
  std::string line(kLineStamp);
  line += log_host();
  line += ' ';
  line += progname;
  line += ": ";
  line += prio_name(prio);
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

void lirc_log_start(int debug) {
  // What opening its log would set in the library, without the file: the
  // level, and the channels when the environment names them.
  lirc_log_set_file(kUnopenedLogFile);
  lirc_log_setlevel(static_cast<loglevel_t>(lirc_level_for(debug)));
  if (const char* channels = std::getenv(kLogChannelVariable)) {
    int value = static_cast<int>(std::strtol(channels, nullptr, 10));
    static_assert(sizeof logged_channels == sizeof value, "an int");
    std::memcpy(&logged_channels, &value, sizeof value);
  }
  capture.pending.clear();
  capture.started = true;
}

namespace {

// Whether the library dies reading the stream. It follows null pointers
// on more malformed files than a look at the text can foresee (a raw-codes
// remote with a repeat frame and a codes section, such a remote in an
// included file), so it reads the stream first in a child process, with
// its log and standard error silenced. The stream is set back to where it
// was. When no child can be made the probe is skipped.
bool parse_kills_library(std::FILE* in, const char* name) {
  long start = std::ftell(in);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
    loglevel = LIRC_NOLOG;  // the parent's parse gives the messages
    // A library that hangs (reading an included device without end) is
    // ended like one that crashes.
    std::signal(SIGALRM, SIG_DFL);
    alarm(kProbeSeconds);
    ConfigInput input(in);
    if (input.stream()) read_config(input.stream(), name);
    _exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (start >= 0) std::fseek(in, start, SEEK_SET);
  return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// Reads the stream through a ConfigInput, probing first when asked.
LoadResult load_watched(std::FILE* in, const char* name, bool probe) {
  if (probe && parse_kills_library(in, name)) return {nullptr, true};
  ConfigInput input(in);
  if (input.stream() == nullptr) return {nullptr, true};
  ir_remote* list = read_config(input.stream(), name);
  // A configuration refused before the library had read it all: what the
  // library said about the part it read is dropped, as the refusal says it.
  bool refused_early = input.raw_without_codes() || input.too_large();
  drain(!refused_early);
  // Older library versions return all bits set on a parse failure; this
  // one returns null and has logged an error.
  if (list == reinterpret_cast<ir_remote*>(-1)) return {nullptr, true};
  LoadResult result{list, list == nullptr && capture.errors > 0};
  if (input.too_large()) {
    result.reason = too_large_reason();
  } else if (!input.raw_without_codes() && capture.include_overflow) {
    result.reason = kIncludeLoopReason;
  }
  if (refused_early || result.reason) {
    free_config(list);
    result = {nullptr, true, result.reason};
  }
  return result;
}

}  // namespace

LoadResult lirc_load(std::FILE* file, const char* name, bool probe) {
  drain(debug != 0);
  capture.errors = 0;
  capture.include_overflow = false;
  if (!probe || std::ftell(file) >= 0) return load_watched(file, name, probe);
  // The probe reads the stream first: a stream that cannot be read twice
  // is read into memory for it, up to the size limit.
  std::string copy;
  char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
    if (copy.size() + got > kMaxConfigBytes)
      return {nullptr, true, too_large_reason()};
    copy.append(block, got);
  }
  if (copy.empty()) return {nullptr, false};  // no text, no remote
  std::FILE* in = fmemopen(&copy[0], copy.size(), "r");
  if (in == nullptr) return {nullptr, true};
  LoadResult result = load_watched(in, name, probe);
  std::fclose(in);
  return result;
}

std::string parse_failure_message(const LoadResult& result) {
  std::string line = "parsing of config file failed";
  if (result.reason) line = line + ": " + result.reason;
  return line + "\n";
}

void lirc_render(ir_remote* remote, ir_ncode* code, Rendering& r) {
  // First-press form from a fresh transmit state: no repeat in progress,
  // toggle states and the code's position in its code sequence reset, an
  // empty send buffer.
  repeat_remote = nullptr;
  remote->toggle_bit_mask_state = 0;
  remote->toggle_mask_state = 0;
  code->transmit_state = nullptr;
  send_buffer_init();
  r.rendered = send_buffer_put(remote, code) != 0;
  // Only a debug run shows what the library says while rendering; the
  // errors of a run without debug output are read (and dropped) by the
  // next load.
  if (debug != 0) drain(true);
  r.length = send_buffer_length();
  const lirc_t* data = send_buffer_data();
  if (r.rendered && data != nullptr && r.length > 0)
    r.durations.assign(data, data + r.length);
  else
    r.durations.clear();
  r.min_remaining_gap = remote->min_remaining_gap;
}

Rendering lirc_render(ir_remote* remote, ir_ncode* code) {
  Rendering r;
  lirc_render(remote, code, r);
  return r;
}

}  // namespace tavrel

// The library's log function, replaced: it logs nowhere but here. Each
// message is kept as the line the library writes into its log file
// (lirc_log_line()), and read from there as that file was read. Before
// lirc_log_start() messages are dropped.
void logprintf(loglevel_t prio, const char* format_str, ...) {
  int saved_errno = errno;
  if (tavrel::capture.started) {
    va_list ap;
    va_start(ap, format_str);
    std::string text = tavrel::vstrprintf(format_str, ap);
    va_end(ap);
    tavrel::capture.pending += tavrel::lirc_log_line(prio, text);
  }
  errno = saved_errno;
}
