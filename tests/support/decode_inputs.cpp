// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/decode_inputs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "../../fuzz/vespin_input.h"
#include "support/samples.h"
#include "vespin.h"

namespace vt {

// Draws every value from one generator with a fixed seed, so each call returns the same 3000
// inputs in the same order. Adding, removing or reordering a pick() changes all the inputs drawn
// after it.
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
    // A device below -1 stands for that many extra bursts after the repeat part: -5 makes extra 5
    // and appends ten more durations.
    in.device = in.repeat > 0 && pick(0, 5) == 0 ? -pick(2, 12) : -1;
    in.subDevice = pick(0, 3) == 0 ? -pick(2, 7) : -1;
    if (pick(0, 7) == 0) {
      in.context[0] = rng() % static_cast<unsigned>(bursts + 1);
      // The mask leaves bits 8 and 9 of the preemption level, so starting levels run from 0 to 3.
      in.context[1] = rng() & 0x00FF03FF;
    }
    int extra = in.device < -1 ? -in.device : 0;
    int unit = pick(100, 1000), pattern = pick(0, 4);
    // Two durations per burst, on at even indexes and off at odd ones. Pattern 0 keeps the plain
    // random value, and the others overwrite it.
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
  for (const Sample& s : samples()) {
    Input in{};
    in.bursts = s.make().durations();
    in.freq = s.freq;
    in.single = static_cast<int>(in.bursts.size() / 2);
    in.device = in.subDevice = -1;
    all.push_back(in);
  }
  return all;
}

std::vector<Input> fuzzCorpusInputs() {
  std::vector<Input> all;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(VT_FUZZ_CORPUS))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the inputs, and so the lines of text, in a
  // stable order.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                     std::istreambuf_iterator<char>());
    const vfuzz::Call c = vfuzz::parse(bytes.data(), bytes.size());
    Input in{};
    in.bursts = c.bursts;
    in.freq = c.freq;
    in.single = c.single;
    in.repeat = c.repeat;
    in.device = c.device;
    in.subDevice = c.subDevice;
    std::copy(c.context, c.context + 6, in.context);
    all.push_back(in);
  }
  return all;
}

std::string decodeAll(const std::vector<Input>& inputs, DecodeCall call) {
  constexpr int kMaxCalls = 16;
  constexpr int kWordsShown = 10;  // context words written per call
  std::string text;
  vespin::Decoding d;
  for (const Input& in : inputs) {
    vespin::DecodingCalls calls(in.bursts, in.freq, in.single, in.repeat, call);
    calls.setOptions(in.device, in.subDevice);
    // Must come before the first next(), so that decoding starts from the input's own context.
    std::copy(in.context, in.context + 6, calls.context());
    for (int n = 0; n < kMaxCalls && in.single + in.repeat >= 2; ++n) {
      const bool found = calls.next(d);
      char line[1024];
      std::snprintf(line, sizeof line, "%s|%d|%d|%d|%d|%d|%d|%d|%s|%s",
                    d.protocol.c_str(), d.device, d.subDevice, d.obc, d.hex[0],
                    d.hex[1], d.hex[2], d.hex[3], d.misc.c_str(),
                    d.error.c_str());
      text += line;
      for (int w = 0; w < kWordsShown; ++w)
        text += " " + std::to_string(calls.context()[w]);
      text += "\n";
      // Tested after the line is written, so the closing call without a decoding is compared too.
      if (!found) break;
    }
    // Written even for an input under two bursts, which gets no calls, so every input has its
    // separator.
    text += "--\n";
  }
  return text;
}

std::string decodeAllInChild(const std::vector<Input>& inputs,
                             DecodeCall call) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string text = decodeAll(inputs, call);
    // write() may accept only part of the text, so continue from what has been sent.
    for (size_t done = 0; done < text.size();) {
      ssize_t n = write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<size_t>(n);
    }
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(0);
  }
  // While the parent holds a write end open, read() would never report the end of the text.
  close(fds[1]);
  std::string text;
  char buf[1 << 16];
  // Drain the pipe before waiting: a child with more text than the pipe holds blocks in write()
  // until someone reads.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

void expectSameLines(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0, line = 1;
  while (i < a.size() && j < b.size()) {
    size_t ei = a.find('\n', i), ej = b.find('\n', j);
    // ASSERT_EQ returns at the first differing line, so later ones are not reported.
    ASSERT_EQ(a.substr(i, ei - i), b.substr(j, ej - j)) << "line " << line;
    i = ei + 1, j = ej + 1, ++line;
  }
  // Catches a text that merely continues after the other has ended.
  EXPECT_EQ(a.size(), b.size());
}

}  // namespace vt
