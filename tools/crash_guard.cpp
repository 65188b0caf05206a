// SPDX-License-Identifier: GPL-2.0-or-later
#include "crash_guard.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavrel {

namespace {

// The faults a library bug shows as.
constexpr int kFaults[FaultsKill::kFaultCount] = {SIGSEGV, SIGBUS, SIGFPE,
                                                  SIGILL};

// The signals that make a run a parse failure while the library reads the
// configuration: its faults, an abort (the C library's heap checks), and
// what the process brings on itself (a CPU or file size limit, a write to
// a closed pipe). The first ones are taken whatever their action was, as
// they cannot be ignored; the others only when they would end the process.
constexpr int kParseEnders[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,
                                SIGSYS,  SIGTRAP, SIGXCPU, SIGXFSZ, SIGPIPE};
constexpr int kEnderCount = sizeof kParseEnders / sizeof kParseEnders[0];
constexpr int kFirstIgnorable = 7;  // SIGXCPU

// Room for the time limit's message.
constexpr size_t kTimeoutTextRoom = 96;

// The stack the guard's handler runs on when none is set up, so that a
// fault from a stack the library has overflowed is still reported. Static
// storage: its pages are only made when a handler runs on them.
constexpr size_t kAltStackBytes = 64 * 1024;
alignas(16) char alt_stack[kAltStackBytes];

constexpr char kFailureText[] = "parsing of config file failed\n";

// The guard of run_guarded() while the library reads: the actions, mask
// and stack it replaced, and its timer. The handler reads only the texts
// and the timer's signal.
struct ParseGuard {
  bool armed = false;
  struct sigaction saved[kEnderCount];
  struct sigaction saved_timer_action;
  sigset_t saved_mask;
  int timer_signal = 0;
  timer_t timer;
  bool own_stack = false;
  char timeout_text[kTimeoutTextRoom];
  size_t timeout_length = 0;
} guard;

// A batch worker's end of the pipe that tells its parent the parse is over.
int survived_fd = -1;

// Writes the message of a failed parse and ends the process; only
// async-signal-safe calls.
void on_parse_end(int sig) {
  const char* text = kFailureText;
  size_t length = sizeof kFailureText - 1;
  if (sig == guard.timer_signal) {
    text = guard.timeout_text;
    length = guard.timeout_length;
  }
  while (length > 0) {
    ssize_t n = ::write(STDERR_FILENO, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text += n;
    length -= static_cast<size_t>(n);
  }
  _exit(1);
}

// Sets up the guard: returns false (and changes nothing) when no timer can
// be made.
bool arm_guard(unsigned parse_seconds) {
  int written = std::snprintf(
      guard.timeout_text, sizeof guard.timeout_text,
      "parsing of config file failed: still not read after %u s\n",
      parse_seconds);
  guard.timeout_length = static_cast<size_t>(written);
  // A real-time signal of its own, so that an alarm the caller set keeps
  // its meaning.
  guard.timer_signal = SIGRTMIN;
  struct sigevent event = {};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = guard.timer_signal;
  if (timer_create(CLOCK_MONOTONIC, &event, &guard.timer) != 0) return false;

  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t own = {};
    own.ss_sp = alt_stack;
    own.ss_size = sizeof alt_stack;
    guard.own_stack = sigaltstack(&own, nullptr) == 0;
  }

  // The signals wait while their actions change, so that an ignored one
  // is never handled; they are all let through once the guard is set.
  sigset_t enders;
  sigemptyset(&enders);
  for (int sig : kParseEnders) sigaddset(&enders, sig);
  sigaddset(&enders, guard.timer_signal);
  sigprocmask(SIG_BLOCK, &enders, &guard.saved_mask);
  struct sigaction act = {};
  act.sa_handler = on_parse_end;
  sigfillset(&act.sa_mask);
  act.sa_flags = SA_ONSTACK;
  for (int k = 0; k < kEnderCount; ++k) {
    sigaction(kParseEnders[k], &act, &guard.saved[k]);
    if (k >= kFirstIgnorable && guard.saved[k].sa_handler == SIG_IGN &&
        !(guard.saved[k].sa_flags & SA_SIGINFO))
      sigaction(kParseEnders[k], &guard.saved[k], nullptr);
  }
  sigaction(guard.timer_signal, &act, &guard.saved_timer_action);
  sigset_t open = guard.saved_mask;
  for (int sig : kParseEnders) sigdelset(&open, sig);
  sigdelset(&open, guard.timer_signal);
  sigprocmask(SIG_SETMASK, &open, nullptr);

  struct itimerspec limit = {};
  limit.it_value.tv_sec = static_cast<time_t>(parse_seconds);
  timer_settime(guard.timer, 0, &limit, nullptr);
  guard.armed = true;
  return true;
}

// Gives back what the guard replaced.
void disarm_guard() {
  if (!guard.armed) return;
  guard.armed = false;
  timer_delete(guard.timer);
  for (int k = 0; k < kEnderCount; ++k)
    sigaction(kParseEnders[k], &guard.saved[k], nullptr);
  sigaction(guard.timer_signal, &guard.saved_timer_action, nullptr);
  sigprocmask(SIG_SETMASK, &guard.saved_mask, nullptr);
  if (guard.own_stack) {
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    guard.own_stack = false;
  }
}

}  // namespace

FaultsKill::FaultsKill() {
  // Under run_guarded() the guard's handlers report the fault themselves.
  if (guard.armed) return;
  set_ = true;
  struct sigaction fall;
  fall.sa_handler = SIG_DFL;
  sigemptyset(&fall.sa_mask);
  fall.sa_flags = 0;
  for (int k = 0; k < FaultsKill::kFaultCount; ++k)
    ::sigaction(kFaults[k], &fall, &saved_[k]);
}

FaultsKill::~FaultsKill() {
  if (!set_) return;
  for (int k = 0; k < FaultsKill::kFaultCount; ++k)
    ::sigaction(kFaults[k], &saved_[k], nullptr);
}

void parse_survived() {
  disarm_guard();
  if (survived_fd < 0) return;
  const char done = 1;
  while (::write(survived_fd, &done, 1) < 0 && errno == EINTR) {
  }
  ::close(survived_fd);
  survived_fd = -1;
}

void run_as_guarded_child(int (*work)(bool guarded), int fd) {
  survived_fd = fd;
  std::exit(work(true));
}

int run_guarded(int (*work)(bool guarded), unsigned parse_seconds) {
  // What was written before is out, whatever ends the run.
  std::fflush(stdout);
  std::fflush(stderr);
  if (!arm_guard(parse_seconds)) return work(false);
  int status = work(true);
  disarm_guard();
  return status;
}

}  // namespace tavrel
