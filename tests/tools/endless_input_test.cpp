// Endless and oversized configurations: the run ends at once with status 1
// and one line, in bounded memory, whether the input is a device the
// library reads itself or a pipe.
#include <gtest/gtest.h>

#include <string>

#include "tool_test_support.h"

namespace {

// The address space a run is given, in KiB (ulimit -v); a sanitizer build
// reserves more than that for its shadow memory before main.
constexpr const char* kAddressSpaceKiB = "524288";

// Runs script under the address space limit; $2 is the output path, and a
// run that has not ended after a minute is killed (status 137).
tt::Run limited(const std::string& script, const tt::TempDir& dir) {
  return tt::shell(std::string("ulimit -v ") + kAddressSpaceKiB + "; " + script,
                   {"", dir / "out.xml"});
}

}  // namespace

TEST(EndlessInput, EndsWithOneLineInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds need more address space than the limit";
#endif
  struct Case {
    const char* script;
    const char* err;
  } cases[] = {
      {"exec timeout -s KILL 60 \"$T\" -o \"$2\" /dev/urandom",
       "parsing of config file failed\n"},
      {"cat /dev/urandom | timeout -s KILL 60 \"$T\" -o \"$2\" /dev/stdin",
       "parsing of config file failed\n"},
      {"exec timeout -s KILL 60 \"$T\" -o \"$2\" /dev/zero",
       "parsing of config file failed: larger than 16 MiB\n"},
      {"cat /dev/zero | timeout -s KILL 60 \"$T\" -o \"$2\" /dev/stdin",
       "parsing of config file failed: larger than 16 MiB\n"},
      // Endless text the library takes line by line: comments, and the
      // durations of one raw code.
      {"yes '# comment' | timeout -s KILL 60 \"$T\" -o \"$2\" /dev/stdin",
       "parsing of config file failed: larger than 16 MiB\n"},
      {"{ printf 'begin remote\\n name x\\n flags RAW_CODES\\n gap 40000\\n"
       " begin raw_codes\\n name k\\n'; yes '100 200 300'; } |"
       " timeout -s KILL 60 \"$T\" -o \"$2\" /dev/stdin",
       "parsing of config file failed: larger than 16 MiB\n"},
  };
  for (const Case& c : cases) {
    tt::TempDir dir;
    tt::Run run = limited(c.script, dir);
    EXPECT_EQ(run.status, 1) << c.script;
    EXPECT_EQ(run.err, c.err) << c.script;
    EXPECT_FALSE(tt::exists(dir / "out.xml")) << c.script;
  }
}

TEST(EndlessInput, SizeLimitBoundary) {
  // A configuration of exactly 16 MiB is read; one byte more is refused.
  tt::TempDir dir;
  std::string remote = tt::read_file(tt::example("nec-tv.lircd.conf"));
  constexpr size_t kLimit = 16u << 20;
  std::string filler = "#";
  filler += std::string(kLimit - remote.size() - 2, ' ');
  filler += "\n";
  tt::write_file(dir / "at.conf", filler + remote);
  tt::write_file(dir / "over.conf", "#" + filler + remote);
  tt::Run at = tt::tavrel({"-o", dir / "at.xml", dir / "at.conf"});
  EXPECT_EQ(at.status, 0) << at.err;
  tt::Run over = tt::tavrel({"-o", dir / "over.xml", dir / "over.conf"});
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err, "parsing of config file failed: larger than 16 MiB\n");
  EXPECT_FALSE(tt::exists(dir / "over.xml"));
}
