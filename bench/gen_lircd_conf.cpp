// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the large configurations of the benchmarks and golden outputs on
// standard output.
//
//   gen_lircd_conf generated [CODES [RAW_REMOTES]]
//       remotes of the common code families (config_gen.h), by default
//       4000 codes and 4 raw-code remotes
//   gen_lircd_conf signals PATH...
//       one raw code per vespin_fuzz input (files or directories, such as
//       fuzz/corpus/vespin) that is a plain signal: no context, no options,
//       positive durations, at most 255 of them once and repeat part
//       together; one remote per carrier frequency
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config_gen.h"
#include "vespin_input.h"

namespace {

constexpr int kDefaultCodes = 4000;
constexpr int kDefaultRawRemotes = 4;
// Durations a LIRC raw code may have to be rendered (its send buffer).
constexpr size_t kMaxRawDurations = 255;
constexpr int kRawGap = 100000;  // us after each raw code

void collect(const std::string& path, std::vector<std::string>& files) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    files.push_back(path);
    return;
  }
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') collect(path + "/" + e->d_name, files);
    closedir(d);
  }
}

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The durations of a plain signal, once part then repeat part, or none.
std::vector<int> plainSignal(const std::string& file, int* freq) {
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;)
      bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  vfuzz::Call c = vfuzz::parse(bytes.data(), bytes.size());
  bool plain = c.device == -1 && c.subDevice >= -2 &&  // level 2
               std::all_of(c.context, c.context + vfuzz::kContextWords,
                           [](unsigned w) { return w == 0; });
  std::vector<int> d = c.bursts;
  if (!plain || d.size() < 2 || d.size() > kMaxRawDurations + 1 ||
      std::any_of(d.begin(), d.end(), [](int x) { return x <= 0; }))
    return {};
  d.pop_back();  // the final gap is the remote's
  *freq = c.freq;
  return d;
}

int signals(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& p : paths) collect(p, files);
  std::sort(files.begin(), files.end(),
            [](const std::string& a, const std::string& b) {
              return baseName(a) < baseName(b);
            });
  std::map<int, std::vector<std::pair<std::string, std::vector<int>>>> byFreq;
  for (const std::string& f : files) {
    int freq = 0;
    std::vector<int> d = plainSignal(f, &freq);
    if (!d.empty() && freq >= 0) byFreq[freq].push_back({baseName(f), d});
  }
  std::printf(
      "#\n# Generated configuration: the signals of the decoder "
      "fuzz corpus as raw codes.\n#\n");
  for (const auto& [freq, codes] : byFreq) {
    std::printf(
        "\nbegin remote\n\n  name  Signals_%d\n  flags RAW_CODES\n"
        "  eps            30\n  aeps          100\n  frequency    %d\n"
        "  gap          %d\n\n  begin raw_codes\n",
        freq, freq, kRawGap);
    for (const auto& [name, d] : codes) {
      std::printf("    name S_%s\n", name.c_str());
      for (size_t i = 0; i < d.size(); ++i)
        std::printf("%s%d", i % 8 == 0 ? (i ? "\n      " : "      ") : " ",
                    d[i]);
      std::printf("\n");
    }
    std::printf("  end raw_codes\n\nend remote\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && !std::strcmp(argv[1], "generated")) {
    int codes = argc > 2 ? std::atoi(argv[2]) : kDefaultCodes;
    int raw = argc > 3 ? std::atoi(argv[3]) : kDefaultRawRemotes;
    std::fputs(bench::generateConfig(codes, raw).c_str(), stdout);
    return 0;
  }
  if (argc >= 3 && !std::strcmp(argv[1], "signals"))
    return signals(std::vector<std::string>(argv + 2, argv + argc));
  std::fprintf(stderr,
               "usage: gen_lircd_conf generated [CODES [RAW_REMOTES]]\n"
               "       gen_lircd_conf signals PATH...\n");
  return 2;
}
