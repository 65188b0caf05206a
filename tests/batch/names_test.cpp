// Which file names a batch takes as configurations, and the names it gives
// their outputs: plain functions, given as tables.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "batch/case_fold.h"
#include "batch/output_plan.h"
#include "batch/walk.h"

namespace {

using tavrel::is_config_name;

// The rows pin the rule from both sides: ".conf" has to be followed by the end of the name or by a
// dot, so "x.conf." is taken and "x.confx" is not, and a bare "conf" lacks the leading dot. The
// exception for "lircmd" holds only when it is a whole part between dots: "pad.lircmd.conf" is
// refused, "xlircmd.conf" is taken.
TEST(ConfigName, DefaultRule) {
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {
      {"TV.lircd.conf", true},
      {"lircd.conf", true},
      {"lircd.conf.RM-0007", true},  // Debian's packaged form
      {".conf", true},
      {"x.conf.", true},
      {"x.con", false},    // just short of the ending
      {"x.confx", false},  // just past it
      {"x.CONF", false},
      {"conf", false},
      {"lircrc.ea65", false},
      {"README", false},
      {"lircmd.conf", false},  // mouse daemon files, every form
      {"lircmd.conf.bestbuy", false},
      {"pad.lircmd.conf", false},
      {"xlircmd.conf", true},  // not the whole part
      {"lircmd.confx", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_config_name(c.name, std::nullopt), c.taken) << c.name;
}

TEST(ConfigName, PatternReplacesTheRule) {
  // A given pattern stands in place of the default rule and is not added to it: "a.conf", which
  // the default takes, is refused here.
  std::optional<std::string> cfg = "*.cfg";
  EXPECT_TRUE(is_config_name("a.cfg", cfg));
  EXPECT_FALSE(is_config_name("a.conf", cfg));
  // The exclusion of mouse files belongs to the default rule, so a pattern can ask for them.
  std::optional<std::string> mouse = "lircmd.conf*";
  EXPECT_TRUE(is_config_name("lircmd.conf", mouse));
}

// Only an ending ".conf" is swapped for the extension. In other names the extension is appended,
// so "lircd.conf.RM-0007" keeps the part that tells it from its siblings.
TEST(OutputName, ConfEndingIsReplaced) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"TV.lircd.conf", "TV.lircd.xml"},
      {"lircd.conf", "lircd.xml"},
      {"lircd.conf.RM-0007", "lircd.conf.RM-0007.xml"},
      {"remote.cfg", "remote.cfg.xml"},
      {".conf", ".conf.xml"},  // nothing would be left
      {"a.conf", "a.xml"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tavrel::output_name(c.input, ".xml"), c.output) << c.input;
}

// The last argument says how much of the name is the extension. Cutting at the last dot would turn
// "TV.broadlink.json" into "TV.broadlink (2).json" and split the two-part ending.
TEST(NumberedName, BeforeTheExtension) {
  EXPECT_EQ(tavrel::numbered_name("TV.lircd.xml", 2, ".xml"),
            "TV.lircd (2).xml");
  EXPECT_EQ(tavrel::numbered_name("TV.broadlink.json", 2, ".broadlink.json"),
            "TV (2).broadlink.json");
  // With an empty extension, or a name that does not end in the given one, the number goes at the
  // very end, even if the name holds a dot.
  EXPECT_EQ(tavrel::numbered_name("TV.lircd", 3, ""), "TV.lircd (3)");
  EXPECT_EQ(tavrel::numbered_name("plain", 2, ".xml"), "plain (2)");
}

TEST(RootFolderName, LastComponent) {
  EXPECT_EQ(tavrel::root_folder_name("a/remotes"), "remotes");
  EXPECT_EQ(tavrel::root_folder_name("a/remotes//"), "remotes");
  // "/" has no last component, so a fixed word stands in and the folder name is not empty.
  EXPECT_EQ(tavrel::root_folder_name("/"), "root");
  EXPECT_EQ(tavrel::root_folder_name("/usr/."), "usr");
  // ".." cancels the component before it, so the result is "usr" and not "lib" or "..".
  EXPECT_EQ(tavrel::root_folder_name("/usr/lib/.."), "usr");
}

// Both columns are UTF-8 bytes. For Ÿ, Σ and Ё the lower case letter has another lead byte, so
// changing the second byte alone would not do. × lies between the capitals Ö and Ø, and "[" comes
// right after "Z", so both check the edges of the ranges.
TEST(FoldCase, LettersOfCommonScripts) {
  // In the ŁÓDŹ row the literals are split before "D" and "d" because these are hex digits and
  // would otherwise be read as part of the escape before them.
  struct Case {
    const char* name;
    const char* folded;
  } cases[] = {
      {"TV.Lircd.XML", "tv.lircd.xml"},
      {"\xC3\x84rger", "\xC3\xA4rger"},  // Ä
      {"\xC3\x97", "\xC3\x97"},          // × has no lower case
      {"\xC5\x81\xC3\x93"
       "D\xC5\xB9",
       "\xC5\x82\xC3\xB3"
       "d\xC5\xBA"},                             // ŁÓDŹ
      {"\xC5\xB8", "\xC3\xBF"},                  // Ÿ
      {"\xCE\xA3", "\xCF\x83"},                  // Σ
      {"\xD0\x96\xD0\x81", "\xD0\xB6\xD1\x91"},  // ЖЁ
      {"\xC4", "\xC4"},                          // not UTF-8: kept
      {"[]_~", "[]_~"},
  };
  for (const Case& c : cases) EXPECT_EQ(tavrel::fold_case(c.name), c.folded);
}

// Inputs of one PATH, by relative path.
std::vector<tavrel::InputFile> files_of(int root,
                                        std::vector<std::string> rels) {
  std::vector<tavrel::InputFile> files;
  for (const std::string& rel : rels) {
    tavrel::InputFile f;
    f.root = root;
    f.rel = rel;
    files.push_back(f);
  }
  return files;
}

// The second member tells file outputs from folder outputs; the folder test below sets it to true
// with an empty extension.
const tavrel::OutputKind kXml{".xml", false};

// With a single PATH its own name, "in", does not show up in the outputs.
TEST(PlanOutputs, OnePathKeepsTheTree) {
  auto plan = tavrel::plan_outputs(
      {{"in", true}}, files_of(0, {"a/TV.lircd.conf", "b.conf"}), kXml, {});
  EXPECT_EQ(plan, (std::vector<std::string>{"a/TV.lircd.xml", "b.xml"}));
}

TEST(PlanOutputs, NamesThatMeetAreNumbered) {
  // Names that differ only in case, and two (taken by a pattern) that
  // give the same output.
  auto plan = tavrel::plan_outputs(
      {{"in", true}},
      files_of(0, {"TV.conf", "tv.conf", "x.xml", "x.xml.conf"}), kXml, {});
  // TV.xml and tv.xml are equal once case is folded, so the later one is numbered but keeps its
  // own case. "x.xml" does not end in ".conf" and becomes "x.xml.xml", which is also what
  // "x.xml.conf" gives, hence "x.xml (2).xml".
  EXPECT_EQ(plan, (std::vector<std::string>{"TV.xml", "tv (2).xml", "x.xml.xml",
                                            "x.xml (2).xml"}));
}

TEST(PlanOutputs, AFileNeverTakesAFolderName) {
  // The folder "x.xml" holds outputs, so x.conf's output is numbered.
  auto plan = tavrel::plan_outputs(
      {{"in", true}}, files_of(0, {"X.conf", "x.xml/y.conf"}), kXml, {});
  // X.conf comes first in the list, yet it is the one that gives way: folder names have to be
  // known before the first file is named. The clash is found although the case differs.
  EXPECT_EQ(plan, (std::vector<std::string>{"X (2).xml", "x.xml/y.xml"}));
}

TEST(PlanOutputs, ReservedNamesAreAvoided) {
  // Reserved names are compared without case too: "Summary.xml" meets "summary.xml".
  auto plan = tavrel::plan_outputs({{"in", true}},
                                   files_of(0, {"index.conf", "Summary.conf"}),
                                   kXml, {"index.xml", "summary.xml"});
  EXPECT_EQ(plan,
            (std::vector<std::string>{"index (2).xml", "Summary (2).xml"}));
}

TEST(PlanOutputs, SeveralPathsGetAFolderEach) {
  std::vector<tavrel::InputFile> files = files_of(0, {"a.conf"});
  // The root number of a file is the index of its PATH in the list given to plan_outputs, so it
  // has to match the order used there.
  for (auto& f : files_of(1, {"a.conf"})) files.push_back(f);
  for (auto& f : files_of(2, {"Remotes.conf"})) files.push_back(f);
  auto plan = tavrel::plan_outputs(
      {{"x/remotes", true}, {"y/REMOTES", true}, {"z/Remotes.conf", false}},
      files, kXml, {});
  // The folders are named after the last component of each PATH. "REMOTES" equals "remotes"
  // without case and is numbered. The third PATH is a file, so its output lies at the top with no
  // folder.
  EXPECT_EQ(plan, (std::vector<std::string>{
                      "remotes/a.xml", "REMOTES (2)/a.xml", "Remotes.xml"}));
}

TEST(PlanOutputs, FolderOutputsAreNumberedWithoutExtension) {
  const tavrel::OutputKind folders{"", true};
  auto plan = tavrel::plan_outputs(
      {{"in", true}}, files_of(0, {"a.b.conf", "A.b.conf", "a.b/c.conf"}),
      folders, {});
  // "a.b" is already the folder that holds c, so a.b.conf gets (2) and A.b.conf, equal without
  // case, gets (3). The ".b" is not treated as an extension.
  EXPECT_EQ(plan, (std::vector<std::string>{"a.b (2)", "A.b (3)", "a.b/c"}));
}

// A parent has to come before its child so that the folders can be created in list order. "a" is
// needed by two outputs but listed once, and "t.xml" needs no folder.
TEST(OutputFolders, ParentsFirstEachOnce) {
  EXPECT_EQ(
      tavrel::output_folders({"a/b/x.xml", "a/y.xml", "c/z.xml", "t.xml"}),
      (std::vector<std::string>{"a", "a/b", "c"}));
}

}  // namespace
