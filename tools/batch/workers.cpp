/*
 * Runs the conversions in forked children, all served by one poll loop. Pool::run fills the free
 * places, and each worker sends its messages and its result record through two pipes. The loop
 * drains these, kills workers past their deadline and reaps a worker once both pipes have ended;
 * finish then makes a FileResult from exit status, record and last message. The signal handlers
 * share only stop_signal and signal_pipe with the loop, so one run at a time can use them.
 * run_workers installs the handlers before the loop and puts the old ones back after it.
 */
#include "batch/workers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>

namespace tavrel {

namespace {

using Clock = std::chrono::steady_clock;

// Longest stderr line kept whole; longer ones are passed on in pieces.
constexpr size_t kMaxLine = 4096;
// Most bytes of a counts record read from a worker.
constexpr size_t kMaxRecord = 1 << 20;
// Longest wait in poll, so that ticks and time limits are served.
constexpr int kPollMs = 100;
// When a signal is added, saved[2] and the loops up to 2 in run_workers must grow with this list.
constexpr int kStopSignals[] = {SIGINT, SIGTERM};

// The batch process's end of its signal pipe.
int signal_pipe[2] = {-1, -1};
volatile sig_atomic_t stop_signal = 0;

// A worker ended: wakes the poll, so that it is reaped at once.
void on_child_signal(int) {
  // The handler may interrupt code between a failed call and its look at errno, so the value is
  // put back.
  int saved = errno;
  char byte = 0;
  (void)::write(signal_pipe[1], &byte, 1);
  errno = saved;
}

void on_stop_signal(int sig) {
  int saved = errno;
  // The first signal is kept, as it becomes the return value of the run.
  if (stop_signal == 0) stop_signal = sig;
  char byte = static_cast<char>(sig);
  (void)::write(signal_pipe[1], &byte, 1);
  errno = saved;
}

struct Worker {
  size_t item;
  pid_t pid;
  // Both descriptors are the parent's read ends; -1 means that the pipe has ended.
  int err_fd;
  int result_fd;
  std::string err_buffer;
  std::string record;
  std::string last_line;
  Clock::time_point deadline;
  bool timed_out = false;
};

void set_nonblocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

class Pool {
 public:
  Pool(const std::vector<WorkItem>& items, const PoolSettings& settings,
       WorkerEvents& events)
      : items_(items), settings_(settings), events_(events) {}

  int run();

 private:
  bool start(size_t item);
  [[noreturn]] void child(size_t item, int err_w, int result_w);
  void read_from(Worker& w, int& fd, bool is_err);
  void emit_line(Worker& w, const std::string& text);
  bool try_reap(Worker& w);
  void finish(Worker& w, int wstatus);
  void stop_all();

  const std::vector<WorkItem>& items_;
  const PoolSettings& settings_;
  WorkerEvents& events_;
  std::list<Worker> running_;
};

[[noreturn]] void Pool::child(size_t item, int err_w, int result_w) {
  // The worker dies with the batch process, and leaves signals from the
  // terminal to it: the batch stops its workers itself.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (int sig : kStopSignals) std::signal(sig, SIG_IGN);
  std::signal(SIGCHLD, SIG_DFL);
  // A file-size limit makes a write fail with a message, as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  // These are the child's copies of the earlier workers' read ends; closing them leaves the
  // parent's list and descriptors as they are.
  for (Worker& w : running_) {
    close_fd(w.err_fd);
    close_fd(w.result_fd);
  }
  close_fd(signal_pipe[0]);
  close_fd(signal_pipe[1]);
  int null_fd = ::open("/dev/null", O_RDWR);
  // A failure here ends in status 1 with no message, which finish reports as "the conversion
  // failed with status 1".
  if (null_fd < 0 || ::dup2(null_fd, STDIN_FILENO) < 0 ||
      ::dup2(null_fd, STDOUT_FILENO) < 0 || ::dup2(err_w, STDERR_FILENO) < 0)
    _exit(1);
  ::close(null_fd);
  ::close(err_w);
  const WorkItem& it = items_[item];
  std::exit(convert_one(settings_.work, it.input, it.temp_output, result_w));
}

bool Pool::start(size_t item) {
  int err_pipe[2], result_pipe[2];
  if (::pipe(err_pipe) != 0) return false;
  if (::pipe(result_pipe) != 0) {
    ::close(err_pipe[0]);
    ::close(err_pipe[1]);
    return false;
  }
  // The child inherits unwritten stdio text and std::exit would flush it, so that pending stderr
  // text would come back as a line of the worker.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(err_pipe[0]);
    ::close(result_pipe[0]);
    child(item, err_pipe[1], result_pipe[1]);
  }
  ::close(err_pipe[1]);
  ::close(result_pipe[1]);
  // The parent's write ends are closed by now. Left open, they would keep read from reporting the
  // end of the pipe, and later workers would inherit them too.
  if (pid < 0) {
    ::close(err_pipe[0]);
    ::close(result_pipe[0]);
    return false;
  }
  set_nonblocking(err_pipe[0]);
  set_nonblocking(result_pipe[0]);
  Worker w{item, pid, err_pipe[0], result_pipe[0], {}, {}, {}, {}, false};
  w.deadline = Clock::now() + std::chrono::seconds(settings_.timeout_seconds);
  running_.push_back(std::move(w));
  return true;
}

void Pool::emit_line(Worker& w, const std::string& raw) {
  const WorkItem& it = items_[w.item];
  // Replaced before it is stored, so a failure message made from last_line also shows the final
  // name.
  std::string text = replaced(raw, it.temp_output, it.shown_output);
  w.last_line = text;
  events_.line(w.item, text);
}

void Pool::read_from(Worker& w, int& fd, bool is_err) {
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // nothing more for now
    if (n == 0) {
      close_fd(fd);
      if (is_err && !w.err_buffer.empty()) {
        emit_line(w, w.err_buffer);
        w.err_buffer.clear();
      }
      return;
    }
    if (!is_err) {
      // Beyond the limit the bytes are still read but dropped, so the worker does not block on a
      // full pipe.
      if (w.record.size() < kMaxRecord)
        w.record.append(buf, static_cast<size_t>(n));
      continue;
    }
    w.err_buffer.append(buf, static_cast<size_t>(n));
    size_t start = 0;
    // From "a\nbc\nd" this emits "a" and "bc"; start ends at 5 and "d" waits for the next read or
    // the end of the pipe.
    for (size_t nl; (nl = w.err_buffer.find('\n', start)) != std::string::npos;
         start = nl + 1)
      emit_line(w, w.err_buffer.substr(start, nl - start));
    w.err_buffer.erase(0, start);
    // Text still without a newline is cut: 10000 bytes give two pieces of 4096 and leave 1808.
    while (w.err_buffer.size() > kMaxLine) {
      emit_line(w, w.err_buffer.substr(0, kMaxLine));
      w.err_buffer.erase(0, kMaxLine);
    }
  }
}

bool Pool::try_reap(Worker& w) {
  int wstatus = 0;
  pid_t got = ::waitpid(w.pid, &wstatus, WNOHANG);
  if (got == 0 || (got < 0 && errno == EINTR)) return false;
  // When waitpid fails, the exit status is unknown and taken as 0, so the record decides whether
  // the file counts as converted.
  finish(w, got < 0 ? 0 : wstatus);
  return true;
}

void Pool::finish(Worker& w, int wstatus) {
  FileResult result;
  // Tested first, because the SIGKILL sent at the deadline would otherwise be reported as a crash.
  if (w.timed_out) {
    result.status = FileStatus::kTimedOut;
    result.message = "stopped after " +
                     std::to_string(settings_.timeout_seconds) +
                     " s without a result";
  } else if (WIFSIGNALED(wstatus)) {
    const char* name = strsignal(WTERMSIG(wstatus));
    result.status = FileStatus::kCrashed;
    result.message = std::string("crashed: ") + (name ? name : "signal");
  } else if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) {
    if (read_result_record(w.record, &result)) {
      result.status = FileStatus::kConverted;
    } else {
      result = FileResult{};
      result.status = FileStatus::kFailed;
      result.message = "the conversion gave no counts";
    }
  } else {
    result.status = FileStatus::kFailed;
    result.message = !w.last_line.empty()
                         ? w.last_line
                         : "the conversion failed with status " +
                               std::to_string(WEXITSTATUS(wstatus));
  }
  events_.finished(w.item, std::move(result));
}

void Pool::stop_all() {
  // All are killed before the first wait, so they end side by side. Workers in the list are not
  // reaped yet, so each pid still belongs to our child.
  for (Worker& w : running_) ::kill(w.pid, SIGKILL);
  for (Worker& w : running_) {
    while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    close_fd(w.err_fd);
    close_fd(w.result_fd);
  }
  running_.clear();
}

int Pool::run() {
  size_t next = 0;
  while (next < items_.size() || !running_.empty()) {
    if (stop_signal != 0) break;
    while (static_cast<int>(running_.size()) < settings_.jobs &&
           next < items_.size()) {
      size_t item = next++;
      if (!start(item)) {
        FileResult result;
        result.status = FileStatus::kFailed;
        result.message =
            std::string("cannot start a worker: ") + std::strerror(errno);
        events_.finished(item, std::move(result));
      }
    }
    std::vector<pollfd> fds = {{signal_pipe[0], POLLIN, 0}};
    auto now = Clock::now();
    auto wake = now + std::chrono::milliseconds(kPollMs);
    for (Worker& w : running_) {
      if (w.err_fd >= 0) fds.push_back({w.err_fd, POLLIN, 0});
      if (w.result_fd >= 0) fds.push_back({w.result_fd, POLLIN, 0});
      // A worker already killed no longer counts; its past deadline would make every wait 0 and
      // the loop spin until it is reaped.
      if (!w.timed_out && w.deadline < wake) wake = w.deadline;
    }
    int wait_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(wake - now)
            .count());
    // poll takes a negative timeout as no limit at all.
    if (wait_ms < 0) wait_ms = 0;
    ::poll(fds.data(), fds.size(), running_.empty() ? 0 : wait_ms);
    char drained[16];
    // Left in the pipe, the bytes would make every later poll return at once. Their values are not
    // needed, as stop_signal holds the signal.
    while (::read(signal_pipe[0], drained, sizeof drained) > 0) {
    }
    now = Clock::now();
    for (auto it = running_.begin(); it != running_.end();) {
      Worker& w = *it;
      if (w.err_fd >= 0) read_from(w, w.err_fd, true);
      if (w.result_fd >= 0) read_from(w, w.result_fd, false);
      if (!w.timed_out && now >= w.deadline) {
        w.timed_out = true;
        ::kill(w.pid, SIGKILL);
      }
      // Reaping waits for the end of both pipes, so that finish has the whole record and the last
      // message.
      if (w.err_fd < 0 && w.result_fd < 0 && try_reap(w)) {
        it = running_.erase(it);
        continue;
      }
      ++it;
    }
    events_.tick();
  }
  if (stop_signal != 0) stop_all();
  return stop_signal;
}

}  // namespace

sigset_t stop_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  return set;
}

std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  // An empty from matches at every position, and the loop below would not end.
  if (from.empty()) return text;
  // The search goes on behind the inserted text, so a to that contains from is not replaced again:
  // "a/b" with "a" to "aa" gives "aa/b".
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

int run_workers(const std::vector<WorkItem>& items, const PoolSettings& pool,
                WorkerEvents& events) {
  if (::pipe(signal_pipe) != 0) {
    // The run works without the pipe: poll ignores a negative descriptor and still returns after
    // kPollMs.
    signal_pipe[0] = signal_pipe[1] = -1;
  } else {
    set_nonblocking(signal_pipe[0]);
    set_nonblocking(signal_pipe[1]);
  }
  stop_signal = 0;
  struct sigaction stop, child, saved[2], saved_child;
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = 0;
  for (int k = 0; k < 2; ++k) ::sigaction(kStopSignals[k], &stop, &saved[k]);
  child = stop;
  child.sa_handler = on_child_signal;
  child.sa_flags = SA_NOCLDSTOP;
  ::sigaction(SIGCHLD, &child, &saved_child);
  // Unblocked only with the handlers in place: a signal held back until now is delivered here, and
  // run ends before it starts a worker.
  sigset_t stops = stop_signal_set();
  ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
  Pool p(items, pool, events);
  int sig = p.run();
  ::sigprocmask(SIG_BLOCK, &stops, nullptr);
  for (int k = 0; k < 2; ++k) ::sigaction(kStopSignals[k], &saved[k], nullptr);
  ::sigaction(SIGCHLD, &saved_child, nullptr);
  // Closed last, when the handlers that write to the pipe are no longer installed.
  close_fd(signal_pipe[0]);
  close_fd(signal_pipe[1]);
  return sig;
}

}  // namespace tavrel
