// The walk over real folders: order, links, repeats, the output folder and
// the problems it reports.
#include "batch/walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tool_test_support.h"

namespace {

std::vector<std::string> rels(const tavrel::WalkResult& r) {
  std::vector<std::string> out;
  for (const auto& f : r.files) out.push_back(f.rel);
  return out;
}

std::vector<std::string> paths(const tavrel::WalkResult& r) {
  std::vector<std::string> out;
  for (const auto& f : r.files) out.push_back(f.path);
  return out;
}

// Each test gets a fresh tree of six files. The default rule takes four of them and leaves out
// lircmd.conf and notes.txt, which is why 4 is the count to expect below.
class Walk : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parents come before children, since mkdir creates one level only.
    for (const char* d : {"in", "in/b", "in/a", "in/a/deep"})
      ASSERT_EQ(mkdir((dir / d).c_str(), 0755), 0);
    for (const char* f :
         {"in/z.conf", "in/b/TV.lircd.conf", "in/a/x.conf", "in/a/lircmd.conf",
          "in/a/notes.txt", "in/a/deep/lircd.conf.rm7"})
      tt::write_file(dir / f, "begin remote\n");
  }
  tt::TempDir dir;
  tavrel::SkipDir no_skip;
};

// The order is that of the whole relative path, not files before folders: "a/deep/..." comes
// before "a/x.conf", and the top-level z.conf comes last.
TEST_F(Walk, SortedByRelativePath) {
  auto r = tavrel::walk_inputs({dir / "in"}, std::nullopt, no_skip);
  EXPECT_EQ(rels(r),
            (std::vector<std::string>{"a/deep/lircd.conf.rm7", "a/x.conf",
                                      "b/TV.lircd.conf", "z.conf"}));
  EXPECT_EQ(r.files[0].path, dir / "in/a/deep/lircd.conf.rm7");
  EXPECT_TRUE(r.problems.empty());
}

TEST_F(Walk, PathsKeepTheirSpelling) {
  // Joined to the PATH as given, a trailing slash not doubled.
  std::string in = dir / "in/";
  auto r = tavrel::walk_inputs({in}, std::nullopt, no_skip);
  EXPECT_EQ(paths(r)[3], dir / "in/z.conf");
}

TEST_F(Walk, LinksToFoldersAreNotFollowed) {
  // "loop" leads back to "in", so following it would descend without end; "sideways" would reach
  // the files of "b" by a second way.
  ASSERT_EQ(symlink("..", (dir / "in/a/loop").c_str()), 0);
  ASSERT_EQ(symlink("../b", (dir / "in/a/sideways").c_str()), 0);
  auto r = tavrel::walk_inputs({dir / "in"}, std::nullopt, no_skip);
  EXPECT_EQ(r.files.size(), 4u);
}

TEST_F(Walk, AFileReachedTwiceIsTakenOnce) {
  ASSERT_EQ(symlink("x.conf", (dir / "in/a/y.conf").c_str()), 0);
  // z2.conf is a hard link, y.conf a symbolic link to a file. Unlike links to folders, a link to a
  // file is looked through, and files are told apart by what they are and not by name.
  ASSERT_EQ(link((dir / "in/z.conf").c_str(), (dir / "in/b/z2.conf").c_str()),
            0);
  auto r = tavrel::walk_inputs({dir / "in", dir / "in/z.conf"}, std::nullopt,
                               no_skip);
  // The first in order stays: b/z2.conf before z.conf.
  EXPECT_EQ(rels(r),
            (std::vector<std::string>{"a/deep/lircd.conf.rm7", "a/x.conf",
                                      "b/TV.lircd.conf", "b/z2.conf"}));
  // The three repeats are a/y.conf (same as a/x.conf), z.conf (same as b/z2.conf), and z.conf once
  // more as the second PATH.
  EXPECT_EQ(r.duplicates, 3);
}

// The name rule applies to what is found inside folders. A file named directly is taken as it is,
// with its last component as relative path.
TEST_F(Walk, AFilePathIsTakenWhateverItsName) {
  auto r = tavrel::walk_inputs({dir / "in/a/notes.txt"}, std::nullopt, no_skip);
  EXPECT_EQ(rels(r), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(Walk, PatternChoosesTheNames) {
  auto r = tavrel::walk_inputs({dir / "in"}, std::string("*.txt"), no_skip);
  EXPECT_EQ(rels(r), (std::vector<std::string>{"a/notes.txt"}));
}

TEST_F(Walk, TheOutputFolderIsNotEntered) {
  ASSERT_EQ(mkdir((dir / "in/out").c_str(), 0755), 0);
  tt::write_file(dir / "in/out/old.conf.x.conf", "");
  struct stat st;
  ASSERT_EQ(stat((dir / "in/out").c_str(), &st), 0);
  // The folder is recognised by device and inode, so the spelling of the path that leads to it
  // does not matter.
  tavrel::SkipDir skip{true, st.st_dev, st.st_ino};
  auto r = tavrel::walk_inputs({dir / "in"}, std::nullopt, skip);
  EXPECT_EQ(r.files.size(), 4u);
  // Given as a PATH itself, the output folder is reported as a problem and does not just come out
  // empty.
  r = tavrel::walk_inputs({dir / "in/out"}, std::nullopt, skip);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].message, "is the output folder");
}

TEST_F(Walk, ProblemsNameThePath) {
  ASSERT_EQ(mkdir((dir / "empty").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "other").c_str(), 0755), 0);
  tt::write_file(dir / "other/readme", "");
  auto r = tavrel::walk_inputs(
      {dir / "missing", dir / "empty", dir / "other", "/dev/null"},
      std::nullopt, no_skip);
  EXPECT_TRUE(r.files.empty());
  // Problems come in the order of the PATHs. "other" does hold a file, but none the rule takes, so
  // it gets the same message as the empty folder.
  ASSERT_EQ(r.problems.size(), 4u);
  EXPECT_EQ(r.problems[0].path, dir / "missing");
  EXPECT_EQ(r.problems[0].message, "cannot read: No such file or directory");
  EXPECT_EQ(r.problems[1].message, "holds no configuration file");
  EXPECT_EQ(r.problems[2].message, "holds no configuration file");
  EXPECT_EQ(r.problems[3].message, "is not a file or folder");
}

TEST_F(Walk, AnUnreadableFolderIsAProblem) {
  // Root passes permission checks, so the folder would be read and no problem would arise.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  ASSERT_EQ(chmod((dir / "in/b").c_str(), 0), 0);
  auto r = tavrel::walk_inputs({dir / "in"}, std::nullopt, no_skip);
  // The mode is put back before the checks, because a failing ASSERT leaves the test at once and
  // the folder would stay locked when the tree is removed.
  chmod((dir / "in/b").c_str(), 0755);
  // Only b/TV.lircd.conf is lost; the walk goes on past the locked folder.
  EXPECT_EQ(r.files.size(), 3u);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].path, dir / "in/b");
}

}  // namespace
