// The frame scan skips a test on a frame that lacks what the test declares
// it needs (Signal::FrameNeeds). That may only ever save calls: here every
// registered sample and a few thousand hostile signals are decoded twice,
// through the table Funcs (whose needs are used) and through a copy of it
// (whose tests the scan runs everywhere), and every output and context word
// must agree. Each run takes place in a child process of its own, so that
// both start from the same static state of the tests that keep some.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/signal.h"
#include "support/samples.h"

namespace {

struct Input {
  std::vector<int> bursts;
  int freq, single, repeat, device, subDevice;
  unsigned context[6];
};

// Signals that keep the scan busy: frame starts everywhere, bi-phase and
// pulse-distance look-alikes, long gaps, repeat and extra parts, options
// and starting contexts.
std::vector<Input> hostileInputs() {
  std::mt19937 rng(20260);
  auto pick = [&](int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
  };
  std::vector<Input> all;
  constexpr int kInputs = 3000;
  for (int n = 0; n < kInputs; ++n) {
    Input in{};
    in.freq = pick(0, 2) == 0 ? 0 : pick(30000, 60000);
    int bursts = pick(2, 128);
    in.single = pick(0, bursts);
    in.repeat = bursts - in.single;
    in.device = in.repeat > 0 && pick(0, 5) == 0 ? -pick(2, 12) : -1;
    in.subDevice = pick(0, 3) == 0 ? -pick(2, 7) : -1;
    if (pick(0, 7) == 0) {
      in.context[0] = rng() % static_cast<unsigned>(bursts + 1);
      in.context[1] = rng() & 0x00FF03FF;
    }
    int extra = in.device < -1 ? -in.device : 0;
    int unit = pick(100, 1000), pattern = pick(0, 4);
    for (int i = 0; i < 2 * (bursts + extra); ++i) {
      bool on = i % 2 == 0;
      int d = pick(1, 30000);
      if (pattern == 1) d = on ? pick(14001, 20000) : pick(100, 3000);
      if (pattern == 2) d = unit * pick(1, 2);
      if (pattern == 3) d = on ? unit : unit * (pick(0, 1) ? 1 : 3);
      if (pattern == 4) d = pick(0, 9) == 0 ? pick(20000, 100000) : unit;
      in.bursts.push_back(d);
    }
    all.push_back(in);
  }
  return all;
}

std::vector<Input> sampleInputs() {
  std::vector<Input> all;
  for (const vt::Sample& s : vt::samples()) {
    Input in{};
    in.bursts = s.make().durations();
    in.freq = s.freq;
    in.single = static_cast<int>(in.bursts.size() / 2);
    in.device = in.subDevice = -1;
    all.push_back(in);
  }
  return all;
}

// Decodes every input completely, as the export does, with the given test
// table, and returns all outputs as text.
std::string decodeAll(const std::vector<Input>& inputs,
                      const Signal::TestFn* table) {
  std::string out;
  for (const Input& in : inputs) {
    unsigned context[10] = {};
    std::copy(in.context, in.context + 6, context);
    std::vector<int> bursts = in.bursts;
    for (int call = 0; call < 16; ++call) {
      char protocol[256] = "", misc[256] = "", error[256] = "";
      int device = in.device, subDevice = in.subDevice, obc = -1;
      int hex[4] = {-1, -1, -1, -1};
      if (in.single + in.repeat < 2) break;
      Signal s(context, bursts.data(), in.freq, in.single, in.repeat, protocol,
               &device, &subDevice, &obc, hex, misc, error);
      s.pFuncs = table;
      s.decode2();
      char line[1024];
      std::snprintf(line, sizeof line, "%s|%d|%d|%d|%d|%d|%d|%d|%s|%s",
                    protocol, device, subDevice, obc, hex[0], hex[1], hex[2],
                    hex[3], misc, error);
      out += line;
      for (unsigned w : context) out += " " + std::to_string(w);
      out += "\n";
      if (protocol[0] == 0) break;
    }
    out += "--\n";
  }
  return out;
}

// decodeAll in a child process; its text comes back through a pipe.
std::string decodeInChild(const std::vector<Input>& inputs,
                          const Signal::TestFn* table) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string text = decodeAll(inputs, table);
    for (size_t done = 0; done < text.size();) {
      ssize_t n = write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[1 << 16];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

// The tests of Funcs in a table of their own: the scan has no needs for it.
const Signal::TestFn* tableWithoutNeeds() {
  static Signal::TestFn copy[Signal::kTests];
  std::copy(Signal::Funcs, Signal::Funcs + Signal::kTests, copy);
  return copy;
}

void expectSameDecodings(const std::vector<Input>& inputs) {
  std::string withNeeds = decodeInChild(inputs, Signal::Funcs);
  std::string everywhere = decodeInChild(inputs, tableWithoutNeeds());
  ASSERT_GT(withNeeds.size(), inputs.size());
  // Compared line by line, so that a difference shows where it is.
  size_t a = 0, b = 0, line = 1;
  while (a < withNeeds.size() && b < everywhere.size()) {
    size_t ea = withNeeds.find('\n', a), eb = everywhere.find('\n', b);
    ASSERT_EQ(withNeeds.substr(a, ea - a), everywhere.substr(b, eb - b))
        << "line " << line;
    a = ea + 1, b = eb + 1, ++line;
  }
  EXPECT_EQ(withNeeds.size(), everywhere.size());
}

}  // namespace

TEST(FrameNeeds, SkippingTestsChangesNoDecodingOfTheSamples) {
  expectSameDecodings(sampleInputs());
}

TEST(FrameNeeds, SkippingTestsChangesNoDecodingOfHostileSignals) {
  expectSameDecodings(hostileInputs());
}

TEST(FrameNeeds, EveryTestHasNeedsThatAllowSomeLength) {
  for (int k = 0; k < Signal::kTests; ++k) {
    ASSERT_NE(Signal::Needs[k], nullptr) << k;
    bool some = false;
    for (int L = 2; L <= 129 && !some; ++L)
      some = Signal::Needs[k]->allowsLength(L);
    EXPECT_TRUE(some) << k;
  }
}
