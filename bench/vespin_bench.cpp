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

}  // namespace

int main(int argc, char** argv) {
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
