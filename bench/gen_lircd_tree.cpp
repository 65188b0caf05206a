// Writes a tree of LIRC configuration files for the batch benchmark: maker
// folders holding files of mixed sizes, the way public collections look
// (many small remotes, a few large ones, some raw-code remotes, many files
// sharing a base name, Debian's "lircd.conf.<model>" names among them).
// The tree depends only on the arguments.
//
//   gen_lircd_tree DIR [FILES]     (default 3000 files)
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config_gen.h"

namespace {

constexpr int kDefaultFiles = 3000;
constexpr int kFilesPerMaker = 30;

// A small deterministic generator, so that every run writes the same tree.
struct Lcg {
  unsigned state;
  unsigned next(unsigned bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % bound;
  }
};

// Codes of a remote: most have a handful to a few dozen keys, one in ten
// a long list.
int code_count(Lcg& rng) {
  unsigned kind = rng.next(10);
  if (kind < 6) return 8 + static_cast<int>(rng.next(23));   // 8..30
  if (kind < 9) return 30 + static_cast<int>(rng.next(51));  // 30..80
  return 100 + static_cast<int>(rng.next(151));              // 100..250
}

void append_remote(std::string& s, bench::Family f, int index, int codes) {
  s += "\nbegin remote\n\n  name  Tree_";
  s += bench::familyName(f);
  bench::appendf(s, "_%u\n", static_cast<unsigned>(index));
  if (f == bench::Family::kRaw) {
    s += bench::remoteHeader(f);
    s += "\n  begin raw_codes\n";
    for (int i = 0; i < codes; ++i)
      bench::appendRawCode(s, static_cast<unsigned>(i), index + i);
    s += "  end raw_codes\n\nend remote\n";
    return;
  }
  bench::appendf(s, bench::remoteHeader(f),
                 0x20DFu ^ (static_cast<unsigned>(index) << 8));
  s += "\n      begin codes\n";
  for (int i = 0; i < codes; ++i)
    bench::appendf(s, "          KEY_%04u  0x%04X\n", static_cast<unsigned>(i),
                   bench::codeValue(f, index, i));
  s += "      end codes\n\nend remote\n";
}

std::string file_text(Lcg& rng, int index) {
  std::string s = "#\n# Generated remote for the batch benchmark.\n#\n";
  int remotes = rng.next(8) == 0 ? 2 : 1;
  for (int r = 0; r < remotes; ++r) {
    bool raw = rng.next(20) == 0;
    bench::Family f = raw ? bench::Family::kRaw : bench::kFamilies[rng.next(4)];
    int codes = raw ? 4 + static_cast<int>(rng.next(12)) : code_count(rng);
    append_remote(s, f, index * 2 + r, codes);
  }
  return s;
}

// File names within a maker folder: shared names come back in many
// folders.
std::string file_name(Lcg& rng, int k) {
  static const char* const kShared[] = {"TV", "DVD", "VCR", "SAT", "AMP"};
  switch (rng.next(4)) {
    case 0:
      return std::string(kShared[rng.next(5)]) + "_" + std::to_string(k) +
             ".lircd.conf";
    case 1:
      return "lircd.conf.RC-" + std::to_string(1000 + k);
    default:
      return "RC-" + std::to_string(k) + ".lircd.conf";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_lircd_tree DIR [FILES]\n");
    return 1;
  }
  std::string root = argv[1];
  int files = argc > 2 ? std::atoi(argv[2]) : kDefaultFiles;
  if (files < 1) files = kDefaultFiles;
  mkdir(root.c_str(), 0755);
  Lcg rng{20261220u};
  for (int k = 0; k < files; ++k) {
    std::string maker = root + "/maker" + std::to_string(k / kFilesPerMaker);
    mkdir(maker.c_str(), 0755);
    std::string path = maker + "/" + file_name(rng, k);
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
      std::perror(path.c_str());
      return 1;
    }
    std::string text = file_text(rng, k);
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::fclose(out) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
