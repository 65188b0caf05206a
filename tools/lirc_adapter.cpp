// SPDX-License-Identifier: GPL-2.0-or-later
#include "lirc_adapter.h"

#include <fcntl.h>
#include <lirc/config_file.h>
#include <lirc/ir_remote.h>
#include <lirc/lirc_log.h>
#include <lirc/transmit.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings.h"

namespace tavrel {

namespace {

// The capture file the library logs into, and what has been read from it.
struct LogCapture {
  int fd = -1;
  std::string path;               // the library keeps a pointer to this text
  std::string pending;            // a line not yet complete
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

// Width of the date the library writes first on each line ("Dec 20
// 02:35:59"), before the microseconds.
constexpr size_t kLogDateWidth = 15;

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

// Hands path to the library as its log file. The library opens it itself
// (for appending); we check first that this can succeed, because a failing
// open makes the library print on standard error.
bool hand_over(int fd, const std::string& path, int level) {
  int probe = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (probe < 0) return false;
  ::close(probe);
  capture.fd = fd;
  capture.path = path;
  lirc_log_set_file(capture.path.c_str());
  // Run by root under sudo, the library hands its log file to SUDO_USER and
  // follows a null password entry when that user is unknown here. The
  // capture file is ours alone, so it opens the log without that variable.
  const char* sudo_user = std::getenv("SUDO_USER");
  std::string saved_sudo_user = sudo_user ? sudo_user : "";
  if (sudo_user) unsetenv("SUDO_USER");
  int failed = lirc_log_open(progname, 0, static_cast<loglevel_t>(level));
  if (sudo_user) setenv("SUDO_USER", saved_sudo_user.c_str(), 1);
  if (failed) {
    capture.fd = -1;
    return false;
  }
  return true;
}

// An anonymous memory file first; a temporary file when that is not
// available.
bool open_capture(int level) {
  int fd = memfd_create("tavrel-lirc-log", MFD_CLOEXEC);
  if (fd >= 0) {
    if (hand_over(fd, "/proc/self/fd/" + std::to_string(fd), level))
      return true;
    ::close(fd);
  }
  const char* tmpdir = std::getenv("TMPDIR");
  std::string templ = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") +
                      "/tavrel-lirc-log-XXXXXX";
  fd = mkstemp(&templ[0]);
  if (fd < 0) return false;
  bool ok = hand_over(fd, templ, level);
  ::unlink(templ.c_str());
  if (!ok) ::close(fd);
  return ok;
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

// Reads what the library has logged since the last call and, with take,
// passes it on; then empties the file (the library appends, so it goes on
// writing at the new end).
void drain(bool take) {
  if (capture.fd < 0) return;
  char buf[4096];
  off_t offset = 0;
  for (;;) {
    ssize_t n = ::pread(capture.fd, buf, sizeof buf, offset);
    if (n <= 0) break;
    capture.pending.append(buf, static_cast<size_t>(n));
    offset += n;
  }
  if (offset > 0 && ::ftruncate(capture.fd, 0) != 0) {
    // Cannot empty it: stop reading rather than pass messages twice.
    capture.fd = -1;
  }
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

void lirc_log_start(int debug) {
  if (!open_capture(lirc_level_for(debug))) {
    // No capture file: the library stays silent, and a rejected file reads
    // as one without remotes.
    lirc_log_setlevel(LIRC_NOLOG);
    return;
  }
  // The lines the library writes on opening its log are not messages.
  drain(false);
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
