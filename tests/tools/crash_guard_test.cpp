// SPDX-License-Identifier: GPL-2.0-or-later
// The guarded run: tavrel does its work in its own process, guarded while
// the library reads. Ending tavrel ends the run, so a time limit or a kill
// never leaves a run going on behind the caller's back.
#include "crash_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tool_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(CrashGuard, KillingTavrelEndsTheRun) {
  tt::TempDir dir;
  // The output is a FIFO nobody reads: tavrel waits in its open after the
  // configuration was read.
  const std::string fifo = dir / "out.xml";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string conf = std::string(TAVREL_EXAMPLES) + "/nec-tv.lircd.conf";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setpgid(0, 0);
    execl(TAVREL_BIN, TAVREL_BIN, "-o", fifo.c_str(), conf.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  // No process of the run is left in its process group.
  bool ended = false;
  for (auto until = Clock::now() + std::chrono::seconds(10);
       !ended && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    ended = kill(-pid, 0) != 0;
  EXPECT_TRUE(ended) << "a process of the run outlived tavrel";
  if (!ended) kill(-pid, SIGKILL);
}

}  // namespace

namespace {

// Work for the guard: a parse that takes two seconds, and one that is over
// at once, followed by two seconds of writing.
int slow_parse(bool) {
  std::this_thread::sleep_for(std::chrono::seconds(2));
  tavrel::parse_survived();
  return 0;
}

int slow_writing(bool) {
  tavrel::parse_survived();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  return 0;
}

}  // namespace

TEST(CrashGuard, TheParseHasATimeLimit) {
  // Only the parse is limited: with one second, the slow parse fails and
  // the slow writing does not.
  EXPECT_EXIT(std::exit(tavrel::run_guarded(slow_parse, 1)),
              testing::ExitedWithCode(1),
              "^parsing of config file failed: still not read after 1 s\n$");
  EXPECT_EXIT(std::exit(tavrel::run_guarded(slow_writing, 1)),
              testing::ExitedWithCode(0), "^$");
}

namespace {

// Work for the guard that ends as case_name says, before or after the
// parse is over.
const char* case_name = "";

// Recurses until the stack is gone; the volatile frame keeps every call.
int overflow(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == INT_MAX) return frame[0];
  return overflow(depth + 1) + frame[0];
}

// Reads a page that may not be read.
int read_protected() {
  void* page =
      mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return 3;
  return *static_cast<volatile int*>(page);
}

int write_closed_pipe() {
  int fds[2];
  if (pipe(fds) != 0) return 3;
  close(fds[0]);
  return write(fds[1], "x", 1) < 0 && errno == EPIPE ? 0 : 2;
}

int ending(const std::string& how) {
  if (how == "segv") std::raise(SIGSEGV);
  if (how == "protected") return read_protected();
  if (how == "abort") std::abort();
  if (how == "overflow") return overflow(0);
  if (how == "pipe") return write_closed_pipe();
  return 0;
}

int ends_in_parse(bool guarded) {
  if (!guarded) return 4;
  int status = ending(case_name);
  tavrel::parse_survived();
  return status;
}

#if !defined(__SANITIZE_ADDRESS__)
int ends_after_parse(bool guarded) {
  if (!guarded) return 4;
  tavrel::parse_survived();
  return ending(case_name);
}
#endif

[[noreturn]] void ignore_pipe_and_run() {
  std::signal(SIGPIPE, SIG_IGN);
  case_name = "pipe";
  std::exit(tavrel::run_guarded(ends_in_parse));
}

}  // namespace

TEST(CrashGuard, WhatEndsTheParseIsAParseFailure) {
  // In the parse: the message and status 1. After it: the signal, as
  // without the guard. A write to a closed pipe ends the run only where
  // SIGPIPE would end the process.
  struct Case {
    const char* how;
    int after_signal;  // the signal that ends the run after the parse
  } cases[] = {{"segv", SIGSEGV},
               {"protected", SIGSEGV},
               {"abort", SIGABRT},
               {"overflow", SIGSEGV},
               {"pipe", SIGPIPE}};
  for (const Case& c : cases) {
    case_name = c.how;
    EXPECT_EXIT(std::exit(tavrel::run_guarded(ends_in_parse)),
                testing::ExitedWithCode(1), "^parsing of config file failed\n$")
        << c.how;
#if !defined(__SANITIZE_ADDRESS__)
    // A sanitizer catches the later faults and ends the run its own way.
    EXPECT_EXIT(std::exit(tavrel::run_guarded(ends_after_parse)),
                testing::KilledBySignal(c.after_signal), "")
        << c.how;
#endif
  }
  EXPECT_EXIT(ignore_pipe_and_run(), testing::ExitedWithCode(0), "^$");
}

namespace {

// Sets up a handler, an ignored signal and a blocked one, runs the guard
// and exits with 0 when they are all as they were afterwards.
[[noreturn]] void run_and_compare() {
  struct sigaction mine = {};
  mine.sa_handler = [](int) {};
  sigaction(SIGBUS, &mine, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t blocked, after;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGXCPU);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  stack_t stack_before, stack_after;
  sigaltstack(nullptr, &stack_before);
  case_name = "";
  int status = tavrel::run_guarded(ends_in_parse);
  struct sigaction bus, pipe_action;
  sigaction(SIGBUS, nullptr, &bus);
  sigaction(SIGPIPE, nullptr, &pipe_action);
  sigprocmask(SIG_SETMASK, nullptr, &after);
  sigaltstack(nullptr, &stack_after);
  bool same = status == 0 && bus.sa_handler == mine.sa_handler &&
              pipe_action.sa_handler == SIG_IGN &&
              sigismember(&after, SIGXCPU) && !sigismember(&after, SIGSEGV) &&
              stack_after.ss_flags == stack_before.ss_flags &&
              stack_after.ss_sp == stack_before.ss_sp;
  std::exit(same ? 0 : 1);
}

}  // namespace

TEST(CrashGuard, TheParseLeavesTheActionsAsTheyWere) {
  // What the guard replaced is back once the parse is over: a handler of
  // the caller, an ignored signal, the signal mask and the signal stack.
  EXPECT_EXIT(run_and_compare(), testing::ExitedWithCode(0), "^$");
}
