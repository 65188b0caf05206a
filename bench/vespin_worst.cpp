// SPDX-License-Identifier: GPL-2.0-or-later
// Worst-case timer: runs vespin_fuzz inputs (files, or directories of
// them, such as fuzz/corpus/vespin) and hostile generated ones through
// the decoder without instrumentation, timing every single Vespin call of
// each call sequence. It reports the slowest calls, separately for inputs
// of up to kSmallDurations durations.
//
//   vespin_worst [--random N] [--seed S] [--repeat R] [--save DIR] [--dump]
//                [PATH...]
//
// --random N adds N generated inputs of up to kSmallDurations durations,
// drawn from patterns that make the frame scan work hardest (a frame start
// at every burst, bi-phase and pulse-distance look-alikes, random
// contexts); each sequence is timed R times (default 3) and its slowest
// call counted as the least of them; --save DIR writes the ten slowest
// inputs there. --dump prints every call's outputs and context words
// instead of timing them (the decoder's golden output).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "decodings.h"
#include "vespin_input.h"

namespace {

// The budget: inputs of up to this many durations ...
constexpr size_t kSmallDurations = 256;
// ... and the longest a single call may take on them (microseconds).
constexpr double kBudgetUs = 20000;
constexpr size_t kShown = 10;  // slowest inputs listed and saved

struct Input {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct Result {
  std::string name;
  std::vector<uint8_t> bytes;
  size_t durations;
  double slowestUs;
  int calls;
};

void readPath(const std::string& path, std::vector<Input>& out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  if (S_ISDIR(st.st_mode)) {
    DIR* d = opendir(path.c_str());
    std::vector<std::string> names;
    while (dirent* e = d ? readdir(d) : nullptr)
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    if (d) closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) readPath(path + "/" + n, out);
    return;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  Input in{path, {}};
  for (int c; (c = std::fgetc(f)) != EOF;)
    in.bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  out.push_back(std::move(in));
}

// A generated input of at most kSmallDurations durations.
vfuzz::Call hostile(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
  };
  vfuzz::Call c;
  c.freq = pick(0, 3) == 0 ? 0 : pick(30000, 60000);
  const int maxBursts = static_cast<int>(kSmallDurations / 2);
  int bursts = pick(2, maxBursts);
  switch (pick(0, 3)) {
    case 0:
      c.single = bursts;
      break;
    case 1:
      c.single = 0, c.repeat = bursts;
      break;
    default:
      c.single = pick(0, bursts), c.repeat = bursts - c.single;
  }
  if (c.repeat > 0 && pick(0, 7) == 0) {
    int extra = pick(2, 20);
    if (c.single + c.repeat + extra <= maxBursts) c.device = -extra;
  }
  if (pick(0, 3) == 0) c.subDevice = -pick(2, 7);
  if (pick(0, 7) == 0) {
    c.context[0] = rng() % (static_cast<unsigned>(bursts) + 1);
    c.context[1] = rng() & 0x00FF03FF;
  }
  std::vector<int> d(vfuzz::durationCount(c));
  const int pattern = pick(0, 5);
  const int unit = pick(100, 1000);
  for (size_t i = 0; i < d.size(); ++i) {
    bool on = i % 2 == 0;
    switch (pattern) {
      case 0:  // anything
        d[i] = pick(1, 30000);
        break;
      case 1:  // every burst starts a frame: marks over 14 ms
        d[i] = on ? pick(14001, 20000) : pick(100, 3000);
        break;
      case 2:  // bi-phase look-alike: one or two half-bits
        d[i] = unit * pick(1, 2);
        break;
      case 3:  // pulse-distance look-alike with a lead-in now and then
        d[i] = on ? unit : unit * (pick(0, 1) ? 1 : 3);
        if (pick(0, 15) == 0) d[i] = on ? 16 * unit : 8 * unit;
        break;
      case 4:  // pulse-width look-alike
        d[i] = on ? unit * pick(1, 2) : unit;
        break;
      default:  // few distinct durations, long gaps in between
        d[i] = pick(0, 9) == 0 ? pick(20000, 100000) : unit * pick(1, 4);
    }
  }
  c.bursts = d;
  return c;
}

// The calls of one input through the decoding API: its durations, carrier,
// options and starting context words.
vespin::DecodingCalls callsOf(const vfuzz::Call& c) {
  vespin::DecodingCalls calls(c.bursts, c.freq, c.single, c.repeat);
  calls.setOptions(c.device, c.subDevice);
  std::copy(c.context, c.context + vfuzz::kContextWords, calls.context());
  return calls;
}

// Times the call sequence of one input once: the slowest call.
Result timeOnce(const std::string& name, const std::vector<uint8_t>& bytes) {
  vfuzz::Call c = vfuzz::parse(bytes.data(), bytes.size());
  vespin::DecodingCalls calls = callsOf(c);
  vespin::Decoding d;
  double slowest = 0;
  int made = 0;
  for (bool found = true; found && made < vfuzz::kMaxCalls; ++made) {
    auto t0 = std::chrono::steady_clock::now();
    found = calls.next(d);
    auto t1 = std::chrono::steady_clock::now();
    slowest = std::max(
        slowest, std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  return {name, bytes, c.bursts.size(), slowest, made};
}

// The slowest call of the input's sequence, as the least of several runs,
// so that a run disturbed by other work on the machine does not count.
Result timeInput(const std::string& name, const std::vector<uint8_t>& bytes,
                 int repeat) {
  Result best = timeOnce(name, bytes);
  for (int i = 1; i < repeat; ++i)
    best.slowestUs = std::min(best.slowestUs, timeOnce(name, bytes).slowestUs);
  return best;
}

// Prints every call's outputs and context words for one input: the
// decoder's whole observable behaviour, for golden comparisons.
void dumpInput(const std::string& name, const std::vector<uint8_t>& bytes) {
  vfuzz::Call c = vfuzz::parse(bytes.data(), bytes.size());
  vespin::DecodingCalls calls = callsOf(c);
  vespin::Decoding d;
  size_t slash = name.rfind('/');
  std::printf("%s\n",
              name.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
  for (int made = 0; made < vfuzz::kMaxCalls; ++made) {
    const bool found = calls.next(d);
    std::printf("  %s|%d|%d|%d|%d|%d|%d|%d|%s|%s|", d.protocol.c_str(),
                d.device, d.subDevice, d.obc, d.hex[0], d.hex[1], d.hex[2],
                d.hex[3], d.misc.c_str(), d.error.c_str());
    for (int w = 0; w < vfuzz::kContextWords; ++w)
      std::printf(" %08X", calls.context()[w]);
    std::printf("\n");
    if (!found) break;
  }
}

void report(const char* title, std::vector<Result> results, bool budget) {
  std::sort(results.begin(), results.end(),
            [](const Result& a, const Result& b) {
              return a.slowestUs > b.slowestUs;
            });
  long calls = 0;
  for (const Result& r : results) calls += r.calls;
  std::printf("%s: %zu inputs, %ld calls, slowest call %.0f us%s\n", title,
              results.size(), calls,
              results.empty() ? 0.0 : results[0].slowestUs,
              budget && !results.empty()
                  ? (results[0].slowestUs <= kBudgetUs ? " (within 20 ms)"
                                                       : " (OVER 20 ms)")
                  : "");
  for (size_t i = 0; i < std::min(kShown, results.size()); ++i)
    std::printf("  %8.0f us  %4zu durations  %2d calls  %s\n",
                results[i].slowestUs, results[i].durations, results[i].calls,
                results[i].name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Input> inputs;
  long random = 0;
  unsigned seed = 1;
  int repeat = 3;
  bool dump = false;
  std::string save;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--random") && i + 1 < argc)
      random = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
      seed = static_cast<unsigned>(std::atol(argv[++i]));
    else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--dump"))
      dump = true;
    else if (!std::strcmp(argv[i], "--save") && i + 1 < argc)
      save = argv[++i];
    else
      readPath(argv[i], inputs);
  }
  std::mt19937 rng(seed);
  for (long i = 0; i < random; ++i)
    inputs.push_back(
        {"random#" + std::to_string(i), vfuzz::serialize(hostile(rng))});

  if (dump) {
    for (const Input& in : inputs) dumpInput(in.name, in.bytes);
    return 0;
  }
  std::vector<Result> small, large;
  for (const Input& in : inputs) {
    Result r = timeInput(in.name, in.bytes, repeat);
    (r.durations <= kSmallDurations ? small : large).push_back(r);
  }
  report("inputs of up to 256 durations", small, true);
  report("larger inputs", large, false);

  if (!save.empty()) {
    std::sort(small.begin(), small.end(), [](const Result& a, const Result& b) {
      return a.slowestUs > b.slowestUs;
    });
    for (size_t i = 0; i < std::min(kShown, small.size()); ++i) {
      std::string path = save + "/slow-" + std::to_string(i);
      if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(small[i].bytes.data(), 1, small[i].bytes.size(), f);
        std::fclose(f);
      }
    }
  }
  bool over = !small.empty() &&
              std::any_of(small.begin(), small.end(), [](const Result& r) {
                return r.slowestUs > kBudgetUs;
              });
  return over ? 1 : 0;
}
