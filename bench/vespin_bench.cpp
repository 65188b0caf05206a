// SPDX-License-Identifier: GPL-2.0-or-later
// Decoder benchmark: Vespin calls per second on the realistic signal mix of
// signals.h, each signal decoded completely as the export does (context
// reset, calls until the name comes back empty, at most ten decodings).
//
// `vespin_bench --count [--repeat N] [CONF...]` runs no benchmark: it
// decodes the mix (or, given configurations, every code the LIRC library
// renders of them, as the export decodes it) N times (default 1) and prints
// the durations decoded, for an instruction count of the decoder per
// duration (bench/README.md).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "decoding.h"
#include "decodings.h"
#include "lirc_adapter.h"
#include "pronto.h"
#include "signals.h"

// The LIRC headers use FILE without declaring it.
// clang-format off
#include <lirc/config_file.h>
#include <lirc/ir_remote.h>
// clang-format on

namespace {

// Decodes one signal completely through the decoding API, as the export
// does (with the call after the limit); returns the number of Vespin calls,
// which is one more than the decodings kept. With names, the decodings'
// names are appended.
int decodeAll(const bench::BenchSignal& s, std::string* names = nullptr) {
  // A fresh copy of the durations per code, as the export makes.
  const std::vector<vespin::Decoding> found =
      vespin::decodeAll(s.data, s.freq, s.bursts(), 0,
                        {vespin::kMaxDecodings, /*callAfter=*/true});
  if (names)
    for (const vespin::Decoding& d : found)
      *names += std::string(names->empty() ? "" : ", ") + d.protocol;
  return static_cast<int>(found.size()) + 1;
}

const std::vector<bench::BenchSignal>& mix() {
  static const std::vector<bench::BenchSignal> signals = bench::signalMix();
  return signals;
}

void BM_VespinMix(benchmark::State& state) {
  int64_t calls = 0, signals = 0;
  for (auto _ : state) {
    for (const bench::BenchSignal& s : mix()) calls += decodeAll(s);
    signals += static_cast<int64_t>(mix().size());
  }
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls),
                                                 benchmark::Counter::kIsRate);
  state.counters["signals/s"] = benchmark::Counter(static_cast<double>(signals),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VespinMix)->Unit(benchmark::kMicrosecond);

void BM_VespinSignal(benchmark::State& state) {
  const bench::BenchSignal& s = mix()[static_cast<size_t>(state.range(0))];
  int64_t calls = 0;
  for (auto _ : state) calls += decodeAll(s);
  state.SetLabel(s.name);
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VespinSignal)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// A rendered code of a configuration.
struct Code {
  int freq;
  std::vector<int> durations;
  int gap;
};

// Every code of the configurations that the LIRC library renders.
std::vector<Code> renderAll(const std::vector<const char*>& paths) {
  std::vector<Code> codes;
  tavrel::lirc_log_start(0);
  for (const char* path : paths) {
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr) continue;
    // Read as tavrel reads it: a file the library dies on is skipped.
    ir_remote* remotes = tavrel::lirc_load(f, path).remotes;
    std::fclose(f);
    if (remotes == nullptr) continue;
    for (ir_remote* r = remotes; r; r = r->next)
      for (ir_ncode* c = r->codes; c && c->name; ++c) {
        tavrel::Rendering x = tavrel::lirc_render(r, c);
        if (x.rendered)
          codes.push_back(
              {static_cast<int>(r->freq), x.durations, x.min_remaining_gap});
      }
    free_config(remotes);
  }
  return codes;
}

// The --count mode: decodes without timing and prints what was decoded.
int countRun(int argc, char** argv) {
  long repeat = 1;
  std::vector<const char*> paths;
  for (int k = 2; k < argc; ++k) {
    if (std::strcmp(argv[k], "--repeat") == 0 && k + 1 < argc)
      repeat = std::atol(argv[++k]);
    else
      paths.push_back(argv[k]);
  }
  long long durations = 0, codes = 0;
  if (paths.empty()) {
    for (long n = 0; n < repeat; ++n)
      for (const bench::BenchSignal& s : mix()) {
        decodeAll(s);
        durations += static_cast<long long>(s.data.size());
        ++codes;
      }
  } else {
    const std::vector<Code> all = renderAll(paths);
    for (long n = 0; n < repeat; ++n)
      for (const Code& c : all) {
        benchmark::DoNotOptimize(
            tavrel::decode_rendering(c.freq, c.durations, c.gap));
        durations +=
            2LL * tavrel::intro_length(static_cast<int>(c.durations.size()));
        ++codes;
      }
  }
  std::printf("codes %lld durations %lld\n", codes, durations);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--count") == 0)
    return countRun(argc, argv);
  // What the mix decodes as, so that a figure is read against the right
  // work.
  for (const bench::BenchSignal& s : mix()) {
    std::string names;
    int calls = decodeAll(s, &names);
    std::printf("%-18s %3d bursts, %d calls: %s\n", s.name.c_str(), s.bursts(),
                calls, names.empty() ? "(nothing)" : names.c_str());
  }
  std::fflush(stdout);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
