// SPDX-License-Identifier: GPL-2.0-or-later
// Where the document goes when -o is not given, and -o -.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tool_test_support.h"
#include "xml_export.h"

using tavrel::default_output_path;

// Checks the path chosen for the document, first on default_output_path alone and then through
// runs of the tavrel binary. The runs copy an example configuration into temporary directories,
// set the working directory and perhaps LIRC_XML_EXPORTDIR, and compare the exit status, the
// message on standard error and the files found afterwards. Configuration and output are often
// kept in different directories, so that a document written to the wrong one is noticed.
TEST(OutputPath, BuiltFromTheConfigFileName) {
  // A null dir means the current directory, while an empty one leaves just the slash and so gives
  // a path in the root. The name is cut at its last dot: remote.tar.conf keeps remote.tar, and
  // .hidden keeps nothing before the extension.
  struct {
    const char* conf;
    const char* dir;
    const char* path;
  } cases[] = {
      {"lircd.conf", nullptr, "./lircd.xml"},
      {"/etc/lirc/lircd.conf", nullptr, "./lircd.xml"},
      {"remote.tar.conf", nullptr, "./remote.tar.xml"},
      {"conf/remote", nullptr, "./remote.xml"},   // no dot: used whole
      {"dir.d/remote", nullptr, "./remote.xml"},  // dots of the directory
      {".hidden", nullptr, "./.xml"},
      {"lircd.conf", "/var/tmp", "/var/tmp/lircd.xml"},
      {"lircd.conf", "", "/lircd.xml"},  // defined but empty
  };
  for (const auto& c : cases)
    EXPECT_EQ(default_output_path(c.conf, c.dir), c.path) << c.conf;
}

TEST(OutputPath, LongPathsAreAccommodated) {
  // The expected path has 3000 + 1 + 300 + 4 = 3305 characters. No file is created here, so limits
  // of the file system play no part.
  std::string dir(3000, 'd');
  std::string base(300, 'b');
  EXPECT_EQ(default_output_path("x/" + base + ".conf", dir.c_str()),
            dir + "/" + base + ".xml");
}

namespace {

// The name matters to the callers because the name of the document is derived from it; the content
// is the same for each copy.
std::string copy_example(const tt::TempDir& dir, const std::string& name) {
  std::string path = dir / name;
  tt::write_file(path, tt::read_file(tt::example("nec-tv.lircd.conf")));
  return path;
}

}  // namespace

TEST(OutputPath, WorkingDirectoryByDefault) {
  tt::TempDir work, confs;
  std::string conf = copy_example(confs, "living.room.conf");
  tt::Run run = tt::tavrel({conf}, tt::in_dir(work.path()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "XML export ./living.room.xml successfully created.\n");
  EXPECT_TRUE(tt::exists(work / "living.room.xml"));
}

TEST(OutputPath, DefaultConfigFileGivesLircdXml) {
  tt::TempDir work;
  // With no argument the program reads lircd.conf from its working directory, so the copy must
  // have exactly this name.
  copy_example(work, "lircd.conf");
  tt::Run run = tt::tavrel({}, tt::in_dir(work.path()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "XML export ./lircd.xml successfully created.\n");
  EXPECT_NE(tt::read_file(work / "lircd.xml").find("configfile=\"lircd.conf\""),
            std::string::npos);
}

TEST(OutputPath, ExportDirectoryFromTheEnvironment) {
  tt::TempDir work, out;
  std::string conf = copy_example(work, "tv");
  tt::Run run = tt::tavrel(
      {conf}, tt::in_dir(work.path(), {{"LIRC_XML_EXPORTDIR", out.path()}}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "XML export " + (out / "tv.xml") + " successfully created.\n");
  EXPECT_TRUE(tt::exists(out / "tv.xml"));
  EXPECT_FALSE(tt::exists(work / "tv.xml"));
}

TEST(OutputPath, EmptyExportDirectoryMeansTheRoot) {
  tt::TempDir work;
  // The process id keeps the name apart from other files in the root directory and from test runs
  // going on at the same time.
  std::string name = "tavrel-root-test-" + std::to_string(getpid());
  copy_example(work, name + ".conf");
  tt::Run run = tt::tavrel(
      {name + ".conf"}, tt::in_dir(work.path(), {{"LIRC_XML_EXPORTDIR", ""}}));
  std::string path = "/" + name + ".xml";
  // The outcome depends on the rights of the user running the test. After a success the document
  // lies outside the temporary directory, so it has to be removed by hand.
  if (run.status == 0) {
    EXPECT_EQ(run.err, "XML export " + path + " successfully created.\n");
    unlink(path.c_str());
  } else {
    // Without the right to write into the root directory.
    EXPECT_EQ(run.err, "Cannot open " + path + " for writing, exiting.\n");
  }
}

TEST(OutputPath, DashIsStandardOutput) {
  tt::TempDir work;
  tt::Run run = tt::tavrel({"-o", "-", tt::example("nec-tv.lircd.conf")},
                           tt::in_dir(work.path()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "XML export - successfully created.\n");
  EXPECT_EQ(run.out.rfind("<lircremotes ", 0), 0u);
  // The closing tag and its newline are 15 characters, so nothing may follow them, the success
  // message included.
  EXPECT_EQ(run.out.substr(run.out.size() - 15), "</lircremotes>\n");
  EXPECT_FALSE(tt::exists(work / "-"));
}

TEST(OutputPath, LongPathsWork) {
  // A configuration path far above 100 characters and an output path above
  // 1000, built in nested directories.
  tt::TempDir work;
  std::string dir = work.path();
  // Six levels of 201 characters add 1206 to the path, while each name stays below the usual limit
  // of 255. mkdir makes one level at a time, hence the call in each round.
  for (int i = 0; i < 6; ++i) {
    dir += "/" + std::string(200, static_cast<char>('a' + i));
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  }
  std::string base(150, 'r');
  std::string conf = dir + "/" + base + ".conf";
  tt::write_file(conf, tt::read_file(tt::example("rc5-amp.lircd.conf")));
  tt::Run run = tt::tavrel(
      {conf}, tt::in_dir(work.path(), {{"LIRC_XML_EXPORTDIR", dir}}));
  EXPECT_EQ(run.status, 0) << run.err;
  std::string out = dir + "/" + base + ".xml";
  EXPECT_EQ(run.err, "XML export " + out + " successfully created.\n");
  EXPECT_NE(tt::read_file(out).find("configfile=\"" + conf + "\""),
            std::string::npos);
}
