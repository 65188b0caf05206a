// The guarded run: tavrel does its work in one child process. Ending tavrel
// ends that child too, so a time limit or a kill never leaves a run going
// on behind the caller's back.
#include "crash_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tool_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// The first child of process pid, or 0 when it has none (yet).
pid_t childOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" +
                   std::to_string(pid) + "/children");
  pid_t child = 0;
  in >> child;
  return child;
}

// Whether pid is gone: no such process, or one that has ended and waits
// only to be reaped.
bool gone(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return true;
  size_t close = stat.rfind(')');
  return close == std::string::npos || stat.size() < close + 3 ||
         stat[close + 2] == 'Z' || stat[close + 2] == 'X';
}

TEST(CrashGuard, KillingTavrelEndsItsChild) {
  tt::TempDir dir;
  // The output is a FIFO nobody reads: the child waits in its open after
  // the configuration was read.
  const std::string fifo = dir / "out.xml";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string conf = std::string(TAVREL_EXAMPLES) + "/nec-tv.lircd.conf";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(TAVREL_BIN, TAVREL_BIN, "-o", fifo.c_str(), conf.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  pid_t child = 0;
  for (auto until = Clock::now() + std::chrono::seconds(10);
       child == 0 && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    child = childOf(pid);
  ASSERT_NE(child, 0) << "tavrel made no child";

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  bool ended = false;
  for (auto until = Clock::now() + std::chrono::seconds(10);
       !ended && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    ended = gone(child);
  EXPECT_TRUE(ended) << "the child " << child << " outlived tavrel";
  if (!ended) kill(child, SIGKILL);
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
