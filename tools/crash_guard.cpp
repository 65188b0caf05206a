#include "crash_guard.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "settings.h"

namespace tavrel {

namespace {
// The child's end of the pipe that tells the parent the parse is over.
int survived_fd = -1;

// The faults a library bug shows as, and the actions they had before.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kFaultCount = sizeof kFaults / sizeof kFaults[0];
struct sigaction saved_actions[kFaultCount];
}  // namespace

FaultsKill::FaultsKill() {
  struct sigaction fall;
  fall.sa_handler = SIG_DFL;
  sigemptyset(&fall.sa_mask);
  fall.sa_flags = 0;
  for (int k = 0; k < kFaultCount; ++k)
    ::sigaction(kFaults[k], &fall, &saved_actions[k]);
}

FaultsKill::~FaultsKill() {
  for (int k = 0; k < kFaultCount; ++k)
    ::sigaction(kFaults[k], &saved_actions[k], nullptr);
}

void parse_survived() {
  if (survived_fd < 0) return;
  const char done = 1;
  while (::write(survived_fd, &done, 1) < 0 && errno == EINTR) {
  }
  ::close(survived_fd);
  survived_fd = -1;
}

int run_guarded(int (*work)(bool guarded), unsigned parse_seconds) {
  int fds[2];
  if (::pipe(fds) != 0) return work(false);
  // Nothing buffered may be written twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return work(false);
  }
  if (pid == 0) {
    // Whoever ends tavrel (a signal to its process, a time limit) ends the
    // run: the child does not outlive the parent. It is ended by SIGTERM,
    // which lets it remove a half-written output file, unless it ignores
    // that signal.
    struct sigaction term;
    bool term_ignored =
        ::sigaction(SIGTERM, nullptr, &term) == 0 && term.sa_handler == SIG_IGN;
    ::prctl(PR_SET_PDEATHSIG, term_ignored ? SIGKILL : SIGTERM);
    if (::getppid() != parent) _exit(1);
    ::close(fds[0]);
    survived_fd = fds[1];
    std::exit(work(true));
  }
  ::close(fds[1]);
  // The pipe becomes readable when the parse is over or the child ended.
  struct pollfd parse = {fds[0], POLLIN, 0};
  int ready;
  while ((ready = ::poll(&parse, 1, static_cast<int>(parse_seconds * 1000))) <
             0 &&
         errno == EINTR) {
  }
  if (ready == 0) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  char done = 0;
  ssize_t got;
  while ((got = ::read(fds[0], &done, 1)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (!WIFSIGNALED(status)) return 1;
  if (got != 1 && ready == 0)
    fatal("parsing of config file failed: still not read after %u s\n",
          parse_seconds);
  if (got != 1) fatal("parsing of config file failed\n");
  const int sig = WTERMSIG(status);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  return 128 + sig;  // the signal was blocked or ignored
}

}  // namespace tavrel
