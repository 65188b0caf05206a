#include "oracle.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "document.h"

// The LIRC headers use FILE without including stdio.h themselves.
#include <lirc/config_file.h>
#include <lirc/ir_remote.h>
#include <lirc/lirc_log.h>
#include <lirc/transmit.h>

// The LIRC library loses some of its allocations (free_config leaves a
// remote's driver name, a rejected file its strings); the leak checker of
// sanitizer builds is told that these are the library's, and not to list
// the suppressed ones on standard error.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:liblirc.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

namespace corpus {

namespace {

constexpr unsigned kDefaultFreq = 38000;  // Hz, when none is given
constexpr uint32_t kWord38kHz = 0x6d;     // frequency word for freq 0
constexpr double kProntoUnit = 0.241246;  // microseconds per unit
constexpr double kMicrosPerSecond = 1000000.0;
constexpr uint32_t kReplacement = 0xFFFD;  // U+FFFD

// The library logs into a file of ours at error level, so that anything it
// writes while parsing is an error it reported.
class ErrorLog {
 public:
  ErrorLog() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/corpus-oracle-XXXXXX";
    fd_ = mkstemp(&path_[0]);
    if (fd_ < 0) throw std::runtime_error("cannot create the LIRC log file");
    lirc_log_set_file(path_.c_str());
    // Under sudo the library would hand the file to SUDO_USER, who may not
    // exist here; the file is ours, so open it without that variable.
    const char* sudo = std::getenv("SUDO_USER");
    std::string saved = sudo ? sudo : "";
    if (sudo) unsetenv("SUDO_USER");
    int failed = lirc_log_open("corpus-oracle", 0, LIRC_ERROR);
    if (sudo) setenv("SUDO_USER", saved.c_str(), 1);
    unlink(path_.c_str());
    if (failed) throw std::runtime_error("cannot open the LIRC log");
  }
  off_t size() const {
    struct stat st;
    return fstat(fd_, &st) == 0 ? st.st_size : 0;
  }
  // What the library logged from offset from on.
  std::string since(off_t from) const {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = pread(fd_, buf, sizeof buf, from)) > 0; from += n)
      text.append(buf, static_cast<size_t>(n));
    return text;
  }

 private:
  std::string path_;  // the library keeps a pointer to this text
  int fd_ = -1;
};

ErrorLog& error_log() {
  static ErrorLog log;
  return log;
}

struct Parsed {
  bool opened = false;
  bool error = false;  // the library reported an error while parsing
  // It reached its include depth and left the deeper files out.
  bool include_overflow = false;
  ir_remote* remotes = nullptr;
  Parsed() = default;
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  ~Parsed() {
    if (remotes) free_config(remotes);
  }
};

void parse(const std::string& conf, Parsed* p) {
  ErrorLog& log = error_log();
  std::FILE* f = std::fopen(conf.c_str(), "r");
  if (f == nullptr) return;
  p->opened = true;
  off_t before = log.size();
  ir_remote* list = read_config(f, conf.c_str());
  std::fclose(f);
  // Older libraries return all bits set on a parse error.
  if (list == reinterpret_cast<ir_remote*>(-1)) {
    p->error = true;
    return;
  }
  p->remotes = list;
  p->error = log.size() > before;
  p->include_overflow =
      log.since(before).find("too many files included") != std::string::npos;
}

struct Rendering {
  bool ok = false;
  int length = 0;
  std::vector<int> durations;
  int remaining_gap = 0;
  unsigned freq = 0;
};

// Runs work in a child process and returns the text it produced; nullopt
// when the child did not end normally (the library crashed in it).
std::optional<std::string> in_child(const std::function<std::string()>& work) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    std::string text;
    try {
      text = work();
    } catch (...) {
      _exit(5);  // never go on with the parent's work in the child
    }
    for (size_t done = 0; done < text.size();) {
      ssize_t n = write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// Whether the library survives parsing the file (it dereferences null on
// some malformed files).
bool parse_survives(const std::string& conf) {
  return in_child([&] {
           Parsed p;
           parse(conf, &p);
           return std::string();
         })
      .has_value();
}

// Renders code number ci of remote number ri from a fresh parse in a
// process of its own; nullopt when the library crashes doing so.
std::optional<Rendering> render_fresh(const std::string& conf, size_t ri,
                                      size_t ci) {
  std::optional<std::string> text = in_child([&] {
    Parsed p;
    parse(conf, &p);
    ir_remote* remote = p.remotes;
    for (size_t i = 0; remote && i < ri; ++i) remote = remote->next;
    if (remote == nullptr) _exit(4);  // the reparse lost a remote
    ir_ncode* code = remote->codes + ci;
    repeat_remote = nullptr;
    remote->toggle_bit_mask_state = 0;
    remote->toggle_mask_state = 0;
    code->transmit_state = nullptr;
    send_buffer_init();
    bool ok = send_buffer_put(remote, code) != 0;
    int length = send_buffer_length();
    std::ostringstream out;
    out << ok << ' ' << length << ' ' << remote->min_remaining_gap << ' '
        << remote->freq;
    const lirc_t* data = send_buffer_data();
    if (ok)
      for (int i = 0; i < length; ++i) out << ' ' << data[i];
    return out.str();
  });
  if (!text) return std::nullopt;
  Rendering r;
  std::istringstream in(*text);
  in >> r.ok >> r.length >> r.remaining_gap >> r.freq;
  for (int d; in >> d;) r.durations.push_back(d);
  if (!in.eof() || (r.ok && r.durations.size() != size_t(r.length)))
    throw std::runtime_error("cannot read a rendering back: " + *text);
  return r;
}

uint32_t rounded_word(double x) {
  // Add a half and truncate toward zero; a negative result wraps as a
  // 32-bit word would.
  double t = std::trunc(x + 0.5);
  return static_cast<uint32_t>(static_cast<int64_t>(t));
}

std::string hex_word(uint32_t w) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04x", w);
  return buf;
}

// Length of the well-formed UTF-8 sequence at s[i] and its scalar value;
// 0 when there is none.
size_t utf8_at(const std::string& s, size_t i, uint32_t* cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  size_t n = b < 0x80                 ? 1
             : b >= 0xC2 && b <= 0xDF ? 2
             : b >= 0xE0 && b <= 0xEF ? 3
             : b >= 0xF0 && b <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || i + n > s.size()) return 0;
  uint32_t v = n == 1 ? b : b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    v = v << 6 | (byte(i + k) & 0x3F);
  }
  static const uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kShortest[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
    return 0;
  *cp = v;
  return n;
}

bool allowed_in_xml(uint32_t cp) {
  if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
  return cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace

uint32_t freq_word(unsigned freq) {
  if (freq == 0) return kWord38kHz;
  return rounded_word(kMicrosPerSecond / (freq * kProntoUnit));
}

uint32_t time_word(long duration, unsigned freq) {
  double f = freq == 0 ? kDefaultFreq : freq;
  return rounded_word(f * duration / kMicrosPerSecond);
}

std::string ccf_text(unsigned freq, const std::vector<int>& durations,
                     int remaining_gap) {
  uint32_t pairs = static_cast<uint32_t>((durations.size() + 1) / 2);
  std::string s =
      "0000 " + hex_word(freq_word(freq)) + " " + hex_word(pairs) + " 0000";
  for (int d : durations) s += " " + hex_word(time_word(d, freq));
  s += " " + hex_word(time_word(remaining_gap, freq));
  return s;
}

std::string xml_text_of(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size();) {
    uint32_t cp = 0;
    size_t n = utf8_at(raw, i, &cp);
    if (n == 0) {
      cp = static_cast<unsigned char>(raw[i]);
      n = 1;
    }
    put_utf8(out, allowed_in_xml(cp) ? cp : kReplacement);
    i += n;
  }
  return out;
}

Expected expect_conversion(const std::string& conf,
                           const std::optional<std::string>& selected) {
  Expected e;
  if (!parse_survives(conf)) {
    // tavrel cannot show what the library cannot read: a parse failure.
    e.status = 1;
    e.err = "parsing of config file failed\n";
    e.notes.push_back("the LIRC library crashes parsing this file");
    return e;
  }
  Parsed p;
  parse(conf, &p);
  if (!p.opened) {
    e.status = 1;
    e.err = "could not open config file '" + conf + "'\n";
    return e;
  }
  if (p.include_overflow) {
    // The library did not read all of it: tavrel refuses it.
    e.status = 1;
    e.err =
        "parsing of config file failed: too many nested includes (does a "
        "file include itself?)\n";
    return e;
  }
  if (p.remotes == nullptr) {
    e.status = 1;
    e.err = p.error ? "parsing of config file failed\n"
                    : "config file contains no valid remote control "
                      "definition\n";
    return e;
  }
  size_t ri = 0;
  for (ir_remote* r = p.remotes; r; r = r->next, ++ri) {
    std::string name = r->name ? r->name : "";
    if (selected && *selected != name) continue;
    ExpectedRemote er;
    er.name = name;
    for (size_t ci = 0; r->codes && r->codes[ci].name; ++ci) {
      ExpectedCode ec;
      ec.name = r->codes[ci].name;
      ec.value = r->codes[ci].code;
      std::optional<Rendering> g = render_fresh(conf, ri, ci);
      if (!g) {
        ec.library_crash = true;
      } else {
        ec.rendered = g->ok;
        ec.length = g->length;
        if (g->ok) ec.ccf = ccf_text(g->freq, g->durations, g->remaining_gap);
      }
      er.codes.push_back(ec);
    }
    e.remotes.push_back(er);
  }
  if (selected && e.remotes.empty())
    e.err = "Note: requested remote `" + *selected +
            "' was not found in file `" + conf + ".'\n";
  e.err += "XML export - successfully created.\n";
  return e;
}

}  // namespace corpus
