// SPDX-License-Identifier: GPL-2.0-or-later
// Decoder benchmark: Vespin calls per second on the realistic signal mix of
// signals.h, each signal decoded completely as the export does (context
// reset, calls until the name comes back empty, at most ten decodings).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decodings.h"
#include "signals.h"

namespace {

// Decodes one signal completely through the decoding API; returns the
// number of Vespin calls. Like the export, it makes one call more after the
// last decoding it keeps. With names, the decodings' names are appended.
int decodeAll(const bench::BenchSignal& s, vespin::Decoding& d,
              std::string* names = nullptr) {
  // A fresh copy of the durations per code, as the export makes.
  vespin::DecodingCalls calls(s.data, s.freq, s.bursts(), 0);
  int made = 0;
  for (int found = 0;; ++found) {
    ++made;
    if (!calls.next(d) || found == vespin::kMaxDecodings) break;
    if (names) *names += std::string(names->empty() ? "" : ", ") + d.protocol;
  }
  return made;
}

const std::vector<bench::BenchSignal>& mix() {
  static const std::vector<bench::BenchSignal> signals = bench::signalMix();
  return signals;
}

void BM_VespinMix(benchmark::State& state) {
  vespin::Decoding work;
  int64_t calls = 0, signals = 0;
  for (auto _ : state) {
    for (const bench::BenchSignal& s : mix()) calls += decodeAll(s, work);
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
  vespin::Decoding work;
  int64_t calls = 0;
  for (auto _ : state) calls += decodeAll(s, work);
  state.SetLabel(s.name);
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VespinSignal)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // What the mix decodes as, so that a figure is read against the right
  // work.
  vespin::Decoding work;
  for (const bench::BenchSignal& s : mix()) {
    std::string names;
    int calls = decodeAll(s, work, &names);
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
