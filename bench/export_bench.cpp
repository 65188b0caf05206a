// SPDX-License-Identifier: GPL-2.0-or-later
// Whole-file benchmark: tavrel's work on a large generated configuration
// (config_gen.h), side by side with what the LIRC library alone spends
// parsing the same file and rendering every code, and split into its
// stages. Figures are CPU time; the side-by-side run and the binary's run
// count child processes too, the others this process only. The in-process
// runs load as the binary's guarded child does, without a probe child.
// BENCH_CODES sets the number of codes (default 4000, plus 64 raw codes).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "config_gen.h"
#include "decoding.h"
#include "lirc_adapter.h"
#include "pronto.h"
#include "settings.h"
#include "xml_export.h"

// The LIRC headers use FILE without declaring it.
// clang-format off
#include <lirc/config_file.h>
#include <lirc/ir_remote.h>
#include <lirc/transmit.h>
// clang-format on

namespace {

constexpr int kDefaultCodes = 4000;
constexpr int kRawRemotes = 4;  // of 16 codes each

struct Fixture {
  std::string dir;
  std::string path;  // the generated configuration
  int codes = 0;     // codes it holds
};

const Fixture& fixture() {
  static Fixture f = [] {
    Fixture x;
    const char* env = std::getenv("BENCH_CODES");
    int codes = env ? std::atoi(env) : kDefaultCodes;
    char dir[] = "/tmp/tavrel-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    x.dir = dir;
    x.path = x.dir + "/generated.lircd.conf";
    std::string text = bench::generateConfig(codes, kRawRemotes);
    std::FILE* out = std::fopen(x.path.c_str(), "w");
    if (out == nullptr) std::abort();
    std::fputs(text.c_str(), out);
    std::fclose(out);
    int remotes = (codes + bench::kCodesPerRemote - 1) / bench::kCodesPerRemote;
    x.codes = remotes * bench::kCodesPerRemote + 16 * kRawRemotes;
    tavrel::lirc_log_start(0);
    return x;
  }();
  return f;
}

// CPU time of this process and of the child processes it has waited for
// (the driver reads a configuration in a child first).
double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  rusage children;
  getrusage(RUSAGE_CHILDREN, &children);
  auto seconds = [](const timeval& v) {
    return static_cast<double>(v.tv_sec) +
           1e-6 * static_cast<double>(v.tv_usec);
  };
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec) +
         seconds(children.ru_utime) + seconds(children.ru_stime);
}

ir_remote* load(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) std::abort();
  ir_remote* remotes = read_config(f, path.c_str());
  std::fclose(f);
  if (remotes == nullptr || remotes == reinterpret_cast<ir_remote*>(-1))
    std::abort();
  return remotes;
}

// The LIRC library alone: parse the file, render every code, free.
int lircOnly(const std::string& path) {
  ir_remote* remotes = load(path);
  int rendered = 0;
  for (ir_remote* r = remotes; r; r = r->next) {
    for (ir_ncode* c = r->codes; c && c->name; ++c) {
      repeat_remote = nullptr;
      c->transmit_state = nullptr;
      send_buffer_init();
      rendered += send_buffer_put(r, c) != 0;
      benchmark::DoNotOptimize(send_buffer_data());
    }
  }
  free_config(remotes);
  return rendered;
}

// tavrel's run in process, as the binary's guarded child does it: load
// through the driver, export the document to /dev/null (its success
// message too), free.
void fullRun(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) std::abort();
  tavrel::LoadResult loaded = tavrel::lirc_load(f, path.c_str(), false);
  std::fclose(f);
  if (loaded.remotes == nullptr) std::abort();
  tavrel::remotes = loaded.remotes;
  tavrel::configfile = path;
  tavrel::outputfilename = "/dev/null";
  int saved = dup(2), null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  tavrel::xml_export();
  dup2(saved, 2);
  close(saved);
  close(null);
  tavrel::remotes = nullptr;
  free_config(loaded.remotes);
}

void perCode(benchmark::State& state, int64_t codes) {
  state.counters["codes/s"] = benchmark::Counter(static_cast<double>(codes),
                                                 benchmark::Counter::kIsRate);
}

// Both runs in every iteration, so that the ratio is read off one run.
void BM_SideBySide(benchmark::State& state) {
  const Fixture& fx = fixture();
  double lirc = 0, full = 0;
  int64_t codes = 0;
  for (auto _ : state) {
    double t0 = cpuSeconds();
    lircOnly(fx.path);
    double t1 = cpuSeconds();
    fullRun(fx.path);
    double t2 = cpuSeconds();
    lirc += t1 - t0;
    full += t2 - t1;
    codes += fx.codes;
  }
  state.counters["lirc_us/code"] = 1e6 * lirc / static_cast<double>(codes);
  state.counters["full_us/code"] = 1e6 * full / static_cast<double>(codes);
  state.counters["full/lirc"] = full / lirc;
}
BENCHMARK(BM_SideBySide)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_LircParseRender(benchmark::State& state) {
  const Fixture& fx = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(lircOnly(fx.path));
  perCode(state, state.iterations() * fx.codes);
}
BENCHMARK(BM_LircParseRender)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_FullExport(benchmark::State& state) {
  const Fixture& fx = fixture();
  for (auto _ : state) fullRun(fx.path);
  perCode(state, state.iterations() * fx.codes);
}
BENCHMARK(BM_FullExport)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The stages after rendering, on renderings made once: the decoder calls
// with their decoding elements, and the Pronto lines.
struct Rendered {
  int freq;
  tavrel::Rendering r;
};

const std::vector<Rendered>& renderings() {
  static std::vector<Rendered> all = [] {
    std::vector<Rendered> v;
    ir_remote* remotes = load(fixture().path);
    for (ir_remote* r = remotes; r; r = r->next)
      for (ir_ncode* c = r->codes; c && c->name; ++c) {
        tavrel::Rendering x = tavrel::lirc_render(r, c);
        if (x.rendered) v.push_back({static_cast<int>(r->freq), x});
      }
    free_config(remotes);
    return v;
  }();
  return all;
}

void BM_DecodeOnly(benchmark::State& state) {
  const std::vector<Rendered>& all = renderings();
  for (auto _ : state)
    for (const Rendered& x : all)
      benchmark::DoNotOptimize(tavrel::decode_rendering(x.freq, x.r.durations,
                                                        x.r.min_remaining_gap));
  perCode(state, state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_DecodeOnly)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_ProntoOnly(benchmark::State& state) {
  const std::vector<Rendered>& all = renderings();
  for (auto _ : state)
    for (const Rendered& x : all)
      benchmark::DoNotOptimize(
          tavrel::ccf_line(x.freq, x.r.durations, x.r.min_remaining_gap));
  perCode(state, state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_ProntoOnly)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The tavrel binary on the file, as a user runs it; the time is the
// child's CPU time.
void BM_TavrelBinary(benchmark::State& state) {
  const Fixture& fx = fixture();
  double seconds = 0;
  for (auto _ : state) {
    rusage before, after;
    getrusage(RUSAGE_CHILDREN, &before);
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(TAVREL_BIN, TAVREL_BIN, "-o", "/dev/null", fx.path.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    getrusage(RUSAGE_CHILDREN, &after);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tavrel failed");
      break;
    }
    auto us = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
    double cpu = us(after.ru_utime) - us(before.ru_utime) + us(after.ru_stime) -
                 us(before.ru_stime);
    state.SetIterationTime(cpu * 1e-6);
    seconds += cpu * 1e-6;
  }
  // Rates of this benchmark are per second of the child's CPU time.
  if (seconds > 0)
    state.counters["codes/s"] =
        static_cast<double>(state.iterations() * fx.codes) / seconds;
}
BENCHMARK(BM_TavrelBinary)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
