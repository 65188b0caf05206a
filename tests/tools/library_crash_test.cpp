// SPDX-License-Identifier: GPL-2.0-or-later
// Configurations the LIRC library dies reading: the binary reads them in a
// guarded child process, and an in-process load reads them first in a
// probe child; both refuse them as a parse failure, with the same message
// and status as any file the parser rejects.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lirc_adapter.h"
#include "tool_test_support.h"

namespace {

// A raw-codes remote with a repeat frame and a codes section: the library
// follows the codes' missing signal data while it works out the remote's
// signal lengths.
constexpr const char* kRawRepeatCodes =
    "begin remote\n"
    "  name  Halvard_TF-15\n"
    "  flags RAW_CODES\n"
    "  repeat 889 9000\n"
    "  gap   40000\n"
    "  begin codes\n"
    "    KEY_1  0x01\n"
    "  end codes\n"
    "end remote\n";

constexpr const char* kGoodRemote =
    "begin remote\n"
    "  name  Fine\n"
    "  bits  8\n"
    "  flags SPACE_ENC\n"
    "  one   560 1690\n"
    "  zero  560 560\n"
    "  ptrail 560\n"
    "  gap   40000\n"
    "  begin codes\n"
    "    k 0x5A\n"
    "  end codes\n"
    "end remote\n";

TEST(LibraryCrash, RawRemoteWithRepeatAndCodesIsAParseFailure) {
  std::string copy = kRawRepeatCodes;
  std::FILE* in = fmemopen(&copy[0], copy.size(), "r");
  ASSERT_NE(in, nullptr);
  tavrel::LoadResult loaded = tavrel::lirc_load(in, "text");
  std::fclose(in);
  EXPECT_EQ(loaded.remotes, nullptr);
  EXPECT_TRUE(loaded.parse_error);
}

TEST(LibraryCrash, TheBinaryReportsACrashingParseAsAFailure) {
  // The binary reads the file once, in a guarded child process: the
  // library's fault there is the same one-line failure, with no document.
  tt::expect_parse_failure(kRawRepeatCodes);
}

TEST(LibraryCrash, CrashInAnIncludedFile) {
  // A remote the library cannot load, in a file that a good one includes.
  tt::TempDir dir;
  tt::write_file(dir / "part.conf",
                 "begin remote\n  name r\n  flags RAW_CODES\n  gap 40000\n"
                 "end remote\n");
  tt::write_file(dir / "main.lircd.conf",
                 std::string(kGoodRemote) + "include \"part.conf\"\n");
  tt::Run run = tt::tavrel({"-o", dir / "main.xml", dir / "main.lircd.conf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "parsing of config file failed\n");
  EXPECT_FALSE(tt::exists(dir / "main.xml"));
}

TEST(LibraryCrash, TheProbeLeavesAFileWhereItWas) {
  // A file the library reads without harm is read again from where the
  // caller left it, with the library's messages given once.
  tt::TempDir dir;
  tt::write_file(dir / "good.lircd.conf", kGoodRemote);
  tt::Run run = tt::tavrel({"-d1", "-o", "-", dir / "good.lircd.conf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("<code name=\"k\""), std::string::npos);
  size_t first = run.err.find("Using remote: Fine.");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(run.err.find("Using remote: Fine.", first + 1), std::string::npos);
}

}  // namespace
