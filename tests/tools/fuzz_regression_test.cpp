// SPDX-License-Identifier: GPL-2.0-or-later
// Reproducers of the export fuzz target's findings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "lirc_adapter.h"
#include "tool_test_support.h"

namespace {

bool watched(const std::string& text) {
  tavrel::RawCodesWatch watch;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) watch.line(line);
  return watch.found();
}

// The smallest finding: a raw-codes remote without any codes section made
// the LIRC library follow a null code list while it loaded the file.
constexpr const char* kRawWithoutCodes =
    "begin remote\n"
    "  name  Halvard_TF-14\n"
    "  flags RAW_CODES\n"
    "  gap   440\n"
    "end remote\n";

tavrel::LoadResult loadText(const std::string& text) {
  std::string copy = text;
  std::FILE* in = fmemopen(&copy[0], copy.size(), "r");
  EXPECT_NE(in, nullptr);
  tavrel::LoadResult loaded = tavrel::lirc_load(in, "text");
  std::fclose(in);
  return loaded;
}

}  // namespace

TEST(FuzzRegression, RawRemoteWithoutCodesIsAParseFailure) {
  tt::expect_parse_failure(kRawWithoutCodes);
}

TEST(FuzzRegression, RawRemoteWithoutCodesThroughAPipe) {
  // A stream that cannot be read twice is watched from a copy in memory.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string text = kRawWithoutCodes;
  ASSERT_EQ(write(fds[1], text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
  close(fds[1]);
  std::FILE* in = fdopen(fds[0], "r");
  ASSERT_NE(in, nullptr);
  tavrel::LoadResult loaded = tavrel::lirc_load(in, "pipe");
  std::fclose(in);
  EXPECT_EQ(loaded.remotes, nullptr);
  EXPECT_TRUE(loaded.parse_error);
}

TEST(FuzzRegression, NulBytesDoNotHideTheRemoteFromTheWatch) {
  // The library takes a line as text up to its first NUL byte. A line of
  // just a NUL is an empty line ...
  std::string empty("\0\n", 2);
  tavrel::LoadResult loaded = loadText(empty + kRawWithoutCodes);
  EXPECT_EQ(loaded.remotes, nullptr);
  EXPECT_TRUE(loaded.parse_error);
  // ... and a NUL hides the end of a long line, whose rest past the
  // library's 4095-byte pieces is read as a line of its own: here the
  // remote's first line.
  std::string hidden = std::string(1, '\0') + std::string(4094, 'x');
  loaded = loadText(hidden + kRawWithoutCodes);
  EXPECT_EQ(loaded.remotes, nullptr);
  EXPECT_TRUE(loaded.parse_error);
  // One byte less and the piece ends inside "begin": no remote begins.
  hidden.pop_back();
  EXPECT_EQ(loadText(hidden + kRawWithoutCodes).remotes, nullptr);
}

TEST(FuzzRegression, RawCodesWatch) {
  struct Case {
    const char* text;
    bool found;
  } cases[] = {
      {kRawWithoutCodes, true},
      // Flag names are compared without case, and a remote left open at the
      // end of the text counts too.
      {"begin remote\n name x\n flags raw_codes\n", true},
      {"BEGIN REMOTE\n name x\n\tflags\tCONST_LENGTH|Raw_Codes\r\nEND remote\n",
       true},
      // A codes section of either kind, even an empty one, gives the
      // library a code list.
      {"begin remote\n flags RAW_CODES\n begin raw_codes\n end raw_codes\n"
       "end remote\n",
       false},
      {"begin remote\n flags RAW_CODES\n begin codes\n end codes\nend remote\n",
       false},
      // Only the last flags line counts.
      {"begin remote\n flags RAW_CODES\n flags SPACE_ENC\nend remote\n", false},
      {"begin remote\n flags SPACE_ENC\n flags RAW_CODES\nend remote\n", true},
      // The second of two remotes.
      {"begin remote\n flags RAW_CODES\n begin raw_codes\n end raw_codes\n"
       "end remote\nbegin remote\n flags RAW_CODES\nend remote\n",
       true},
      // Comments and lines inside a codes section are not definitions.
      {"begin remote\n# flags RAW_CODES\n flags SPACE_ENC\nend remote\n",
       false},
      {"begin remote\n begin codes\n flags RAW_CODES\n end codes\nend remote\n",
       false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(watched(c.text), c.found) << c.text;
}

TEST(FuzzRegression, RawRemoteWithRepeatFrameAndCodesIsAParseFailure) {
  // The library follows a null pointer loading this remote; the child
  // process that reads the file first tells, and the run ends with the
  // parse failure message.
  tt::TempDir dir;
  tt::write_file(dir / "raw.lircd.conf",
                 "begin remote\n"
                 "name v\n"
                 "flags RAW_CODES 6\n"
                 " repeat 9  2\n"
                 "  begin codes\n"
                 "s 0\n"
                 "end codes\n"
                 "\n"
                 "end remote\n");
  tt::Run run = tt::tavrel({"-o", dir / "raw.xml", dir / "raw.lircd.conf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "parsing of config file failed\n");
  EXPECT_FALSE(tt::exists(dir / "raw.xml"));
}
