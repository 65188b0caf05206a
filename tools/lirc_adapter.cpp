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
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings.h"

namespace tavrel {

namespace {

// The capture file the library logs into, and what has been read from it.
struct LogCapture {
  int fd = -1;
  std::string path;     // the library keeps a pointer to this text
  std::string pending;  // a line not yet complete
  int errors = 0;       // error messages since the last reset
  bool shown = false;   // the message being read is shown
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

void RawCodesWatch::line(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r";
  auto token = [&](size_t from, size_t* end) {
    size_t begin = text.find_first_not_of(kSpace, from);
    if (begin == std::string_view::npos) begin = text.size();
    *end = std::min(text.find_first_of(kSpace, begin), text.size());
    return text.substr(begin, *end - begin);
  };
  auto is = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  size_t end;
  std::string_view key = token(0, &end);
  // Only "begin", "end" and "flags" lines matter; most lines are codes.
  if (key.size() != 3 && key.size() != 5) return;
  std::string_view value = token(end, &end);
  bool codes = is(value, "codes") || is(value, "raw_codes");
  if (is(key, "begin")) {
    if (mode_ == Mode::kOutside && is(value, "remote")) {
      mode_ = Mode::kRemote;
      raw_ = has_codes_ = false;
    } else if (mode_ == Mode::kRemote && codes) {
      mode_ = Mode::kCodes;
      has_codes_ = true;
    }
  } else if (is(key, "end")) {
    if (mode_ == Mode::kCodes && codes) {
      mode_ = Mode::kRemote;
    } else if (mode_ == Mode::kRemote && is(value, "remote")) {
      found_ = found_ || (raw_ && !has_codes_);
      mode_ = Mode::kOutside;
    }
  } else if (mode_ == Mode::kRemote && is(key, "flags")) {
    // The last flags line counts; its value is flag names joined by '|'.
    raw_ = false;
    for (size_t from = 0; from <= value.size();) {
      size_t bar = std::min(value.find('|', from), value.size());
      raw_ = raw_ || is(value.substr(from, bar - from), "RAW_CODES");
      from = bar + 1;
    }
  }
}

bool RawCodesWatch::found() const {
  return found_ || (mode_ != Mode::kOutside && raw_ && !has_codes_);
}

namespace {

// The library reads a configuration in pieces of at most this many bytes,
// each ending after a newline when one comes first, and takes each piece
// as text up to its first NUL byte: a NUL can thus hide the end of a piece
// and make the rest of a long line a line of its own.
constexpr size_t kLircPiece = 4095;

// Passes the pieces of the stream to the watch as the library will see
// them; keeps a copy of the text when copy is not null. The stream is read
// in blocks; a piece may span two of them.
void watch_stream(std::FILE* file, RawCodesWatch& watch, std::string* copy) {
  constexpr size_t kBlock = 64 * 1024;
  std::string buf;  // unread text: the rest of a block, then the next one
  size_t at = 0;
  bool eof = false;
  for (;;) {
    if (!eof && buf.size() - at < kLircPiece) {
      buf.erase(0, at);
      at = 0;
      size_t had = buf.size();
      buf.resize(had + kBlock);
      size_t got = std::fread(&buf[had], 1, kBlock, file);
      buf.resize(had + got);
      eof = got == 0;
      if (copy) copy->append(buf, had, got);
      continue;
    }
    if (at == buf.size()) break;
    size_t room = std::min(kLircPiece, buf.size() - at);
    const char* begin = buf.data() + at;
    const void* nl = std::memchr(begin, '\n', room);
    size_t size =
        nl ? static_cast<size_t>(static_cast<const char*>(nl) - begin) + 1
           : room;
    std::string_view piece(begin, size);
    at += size;
    piece = piece.substr(0, piece.find('\0'));  // up to the first NUL
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    watch.line(piece);
  }
}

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
    read_config(in, name);
    _exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (start >= 0) std::fseek(in, start, SEEK_SET);
  return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

}  // namespace

LoadResult lirc_load(std::FILE* file, const char* name, bool probe) {
  drain(debug != 0);
  capture.errors = 0;
  // The library cannot load a remote whose flags name raw codes but that
  // has no codes section (it follows the missing code list and crashes):
  // such a configuration is refused as a parse failure before the library
  // reads it. A stream that cannot be read twice is read into memory.
  RawCodesWatch watch;
  std::string copy;
  long start = std::ftell(file);
  if (start >= 0) {
    watch_stream(file, watch, nullptr);
    if (std::fseek(file, start, SEEK_SET) != 0) return {nullptr, true};
  } else {
    watch_stream(file, watch, &copy);
  }
  if (watch.found()) return {nullptr, true};
  std::FILE* in = file;
  if (start < 0) {
    std::clearerr(file);
    if (copy.empty()) return {nullptr, false};  // no text, no remote
    in = fmemopen(&copy[0], copy.size(), "r");
    if (in == nullptr) return {nullptr, true};
  }
  if (probe && parse_kills_library(in, name)) {
    if (in != file) std::fclose(in);
    return {nullptr, true};
  }
  ir_remote* list = read_config(in, name);
  if (in != file) std::fclose(in);
  drain(true);
  // Older library versions return all bits set on a parse failure; this
  // one returns null and has logged an error.
  if (list == reinterpret_cast<ir_remote*>(-1)) return {nullptr, true};
  return {list, list == nullptr && capture.errors > 0};
}

Rendering lirc_render(ir_remote* remote, ir_ncode* code) {
  // First-press form from a fresh transmit state: no repeat in progress,
  // toggle states and the code's position in its code sequence reset, an
  // empty send buffer.
  repeat_remote = nullptr;
  remote->toggle_bit_mask_state = 0;
  remote->toggle_mask_state = 0;
  code->transmit_state = nullptr;
  send_buffer_init();
  Rendering r;
  r.rendered = send_buffer_put(remote, code) != 0;
  // Only a debug run shows what the library says while rendering; the
  // errors of a run without debug output are read (and dropped) by the
  // next load.
  if (debug != 0) drain(true);
  r.length = send_buffer_length();
  const lirc_t* data = send_buffer_data();
  if (r.rendered && data != nullptr && r.length > 0)
    r.durations.assign(data, data + r.length);
  r.min_remaining_gap = remote->min_remaining_gap;
  return r;
}

}  // namespace tavrel
