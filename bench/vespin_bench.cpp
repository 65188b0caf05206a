// SPDX-License-Identifier: GPL-2.0-or-later
// Decoder benchmark: Vespin calls per second on the realistic signal mix of
// signals.h, each signal decoded completely as the export does (context
// reset, calls until the name comes back empty, at most ten decodings).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "signals.h"
#include "vespin.h"

namespace {

// Decodings the export writes per code at most.
constexpr int kMaxDecodings = 10;
constexpr int kTextRoom = 256;  // 255 characters and the terminator

// Decodes one signal completely; returns the number of Vespin calls. With
// names, the decodings' names are appended to it.
int decodeAll(const bench::BenchSignal& s, std::vector<int>& work,
              std::string* names = nullptr) {
  work = s.data;  // a fresh copy per code, as the export makes
  unsigned context[2] = {0, 0};
  int calls = 0;
  for (int found = 0; found <= kMaxDecodings; ++found) {
    char protocol[kTextRoom] = "", misc[kTextRoom] = "", error[kTextRoom] = "";
    int device = -1, subDevice = -1, obc = -1, hex[4] = {-1, -1, -1, -1};
    Vespin(context, work.data(), s.freq, s.bursts(), 0, protocol, &device,
           &subDevice, &obc, hex, misc, error);
    ++calls;
    if (protocol[0] == '\0' || found == kMaxDecodings) break;
    if (names) *names += std::string(names->empty() ? "" : ", ") + protocol;
  }
  return calls;
}

const std::vector<bench::BenchSignal>& mix() {
  static const std::vector<bench::BenchSignal> signals = bench::signalMix();
  return signals;
}

void BM_VespinMix(benchmark::State& state) {
  std::vector<int> work;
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
  std::vector<int> work;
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
  std::vector<int> work;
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
