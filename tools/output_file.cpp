// SPDX-License-Identifier: GPL-2.0-or-later
#include "output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tavrel {

namespace {

// Links followed at most, as many as the kernel follows in a path.
constexpr int kMaxLinks = 40;
// Bytes of the target's name kept in the temporary's name, which must stay
// within the 255 bytes of a file name.
constexpr size_t kMaxNameKept = 200;
// Names tried for a temporary file before giving up.
constexpr int kNameTries = 100;
// Temporary files open at once that a signal removes.
constexpr int kSlots = 16;

// The signals whose default action ends the process without a fault.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE,
                                  SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ,
                                  SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};

// The temporary files to remove, with the process that made each: a child
// forked while one was open must not remove its parent's file.
std::atomic<const char*> slot_paths[kSlots];
std::atomic<pid_t> slot_owners[kSlots];

void remove_temporaries() {
  pid_t self = getpid();
  for (int k = 0; k < kSlots; ++k) {
    const char* path = slot_paths[k].load();
    if (path != nullptr && slot_owners[k].load() == self) unlink(path);
  }
}

// Only async-signal-safe calls: unlink, getpid, raise. The action was reset
// to the default on entry, so the raised signal ends the process as it
// would have without this handler once it returns.
void on_ending_signal(int sig) {
  int saved = errno;
  remove_temporaries();
  raise(sig);
  errno = saved;
}

// Once per process: the handler for every ending signal left at its
// default action (an ignored or handled one is kept as it is), and the
// removal at exit. Called while the ending signals are blocked, so that
// an action may be set first and given back when it was not the default:
// one call per signal in the usual case.
void install_removal() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction act = {};
  act.sa_handler = on_ending_signal;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int sig : kEndingSignals) {
    struct sigaction old;
    if (sigaction(sig, &act, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
      sigaction(sig, &old, nullptr);
  }
  std::atexit(remove_temporaries);
}

void ending_signal_set(sigset_t* set) {
  sigemptyset(set);
  for (int sig : kEndingSignals) sigaddset(set, sig);
}

int arm(const char* path) {
  install_removal();
  for (int k = 0; k < kSlots; ++k) {
    const char* none = nullptr;
    if (slot_paths[k].compare_exchange_strong(none, path)) {
      slot_owners[k].store(getpid());
      return k;
    }
  }
  return -1;  // written all the same, without removal by a signal
}

void disarm(int slot) {
  if (slot >= 0) slot_paths[slot].store(nullptr);
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool read_link(const std::string& path, std::string* target) {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = readlink(path.c_str(), &buf[0], buf.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      *target = buf;
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

// The file path names once its links are followed, with its status in st
// (what stat() gives: the file is no link), or the error of looking it up
// in *lookup_error (0 when found); false when it is to be written
// directly: a link /proc makes names an open file (its text is no path to
// it), and a loop of links is left to the open to report.
bool follow_links(const std::string& path, std::string* file, struct stat* st,
                  int* lookup_error) {
  std::string at = path;
  for (int hop = 0;; ++hop) {
    *lookup_error = lstat(at.c_str(), st) == 0 ? 0 : errno;
    if (*lookup_error != 0 || !S_ISLNK(st->st_mode)) break;
    std::string folder = folder_of(at), target;
    struct statfs fs;
    if (hop == kMaxLinks) return false;
    if (statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC)
      return false;
    if (!read_link(at, &target)) return false;
    at = target[0] == '/' ? target : folder + "/" + target;
  }
  *file = at;
  return true;
}

// The temporary names of file: ".NAME.tavrel-" beside it, and a suffix.
std::string temporary_stem(const std::string& file) {
  return folder_of(file) + "/." + name_of(file).substr(0, kMaxNameKept) +
         ".tavrel-";
}

std::string random_suffix() {
  uint64_t value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) != sizeof value) {
    static uint64_t count = 0;
    value = (static_cast<uint64_t>(getpid()) << 32) ^
            static_cast<uint64_t>(std::time(nullptr)) ^ ++count;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(value));
  return text;
}

// Gives the file at fd the owner and mode of the file it replaces.
void take_over(int fd, const struct stat& st) {
  // Owner first: a change of owner clears the set-id bits.
  if (st.st_uid != geteuid() || st.st_gid != getegid())
    (void)!fchown(fd, st.st_uid, st.st_gid);
  (void)!fchmod(fd, st.st_mode & 07777);
}

std::string fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the file at fd can be linked by its descriptor (linkat with
// AT_EMPTY_PATH: the kernel allows it for the process that opened the
// file, or with the capability to search any folder), which spares the
// walk through /proc. Found out without making a name: the kernel looks
// up the file before the new name, and the new name "/" always exists, so
// EEXIST says the file was accepted.
bool links_by_descriptor(int fd) {
  return linkat(fd, "", AT_FDCWD, "/", AT_EMPTY_PATH) != 0 && errno == EEXIST;
}

// Gives the file at fd the name to: by its descriptor, or by its /proc
// name.
int link_fd(int fd, bool by_descriptor, const std::string& to) {
  if (by_descriptor) return linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH);
  return linkat(AT_FDCWD, fd_path(fd).c_str(), AT_FDCWD, to.c_str(),
                AT_SYMLINK_FOLLOW);
}

// A file without a name in folder, or -1 when the folder's file system
// makes none or it cannot be linked, neither by its descriptor nor by its
// /proc name; *by_descriptor tells which of them links it.
int open_unnamed(const std::string& folder, bool* by_descriptor) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  *by_descriptor = links_by_descriptor(fd);
  if (!*by_descriptor && access(fd_path(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int OutputFile::open(const std::string& path) {
  discard();
  std::string file;
  struct stat st;
  int lookup_error = 0;
  bool exists = false;
  bool replace = !path.empty() && path.back() != '/' &&
                 follow_links(path, &file, &st, &lookup_error);
  if (replace) {
    exists = lookup_error == 0;
    replace = exists ? S_ISREG(st.st_mode) : lookup_error == ENOENT;
  }
  // A file that may not be written is not replaced either.
  if (replace && exists &&
      faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
    return -1;
  if (!replace) return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int fd = open_unnamed(folder_of(file), &by_descriptor_);
  if (fd >= 0) {
    unnamed_fd_ = fd;
    target_ = file;
    target_existed_ = exists;
    if (exists) take_over(fd, st);
    return fd;
  }
  for (int k = 0; k < kNameTries; ++k) {
    temp_ = temporary_stem(file) + random_suffix();
    // An ending signal between the file's creation and its arming would
    // leave the file behind: such signals wait until it is armed.
    sigset_t ending, before;
    ending_signal_set(&ending);
    sigprocmask(SIG_BLOCK, &ending, &before);
    fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) slot_ = arm(temp_.c_str());
    int err = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = err;
    if (fd >= 0) {
      target_ = file;
      if (exists) take_over(fd, st);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  temp_.clear();
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

bool OutputFile::commit() {
  if (unnamed_fd_ >= 0) return link_unnamed();
  if (temp_.empty()) return true;
  bool done = ::rename(temp_.c_str(), target_.c_str()) == 0;
  int err = errno;
  if (!done) ::unlink(temp_.c_str());
  disarm(slot_);
  slot_ = -1;
  temp_.clear();
  errno = err;
  return done;
}

bool OutputFile::link_unnamed() {
  int fd = unnamed_fd_;
  unnamed_fd_ = -1;
  // A new target gets the file's first name; when it is there already (or
  // another run made it meanwhile) the file is linked under a temporary
  // name and renamed over it. Ending signals wait meanwhile, so that the
  // temporary name never stays behind but for SIGKILL.
  if (!target_existed_ && link_fd(fd, by_descriptor_, target_) == 0)
    return true;
  if (!target_existed_ && errno != EEXIST) return false;
  sigset_t ending, before;
  ending_signal_set(&ending);
  sigprocmask(SIG_BLOCK, &ending, &before);
  bool done = false;
  int err = EEXIST;
  for (int k = 0; k < kNameTries && err == EEXIST; ++k) {
    std::string temp = temporary_stem(target_) + random_suffix();
    if (link_fd(fd, by_descriptor_, temp) != 0) {
      err = errno;
      continue;
    }
    done = ::rename(temp.c_str(), target_.c_str()) == 0;
    err = errno;
    if (!done) ::unlink(temp.c_str());
    break;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = err;
  return done;
}

void OutputFile::discard() {
  // An unnamed file goes with its descriptor.
  unnamed_fd_ = -1;
  if (temp_.empty()) return;
  int err = errno;
  ::unlink(temp_.c_str());
  disarm(slot_);
  slot_ = -1;
  temp_.clear();
  errno = err;
}

}  // namespace tavrel
