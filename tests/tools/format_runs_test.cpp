// SPDX-License-Identifier: GPL-2.0-or-later
// tavrel runs with -f: where each format writes, what it says, how it
// refuses standard output and ends on outputs it cannot write; repeated
// and hostile names through a whole run; SOURCE_DATE_EPOCH and
// TAVREL_CREATOR.
#include <gtest/gtest.h>

#include <filesystem>

#include "tool_test_support.h"

namespace {

namespace fs = std::filesystem;

// The fixture belongs to the writers' tests. The exact file names, rows and counts in
// RepeatedAndHostileNames depend on its content, so a remote or code added there changes what is
// expected here.
std::string hostile() {
  return std::string(TAVREL_SOURCE_DIR) +
         "/tests/writers/fixtures/hostile.lircd.conf";
}

// Gives bare entry names, subfolders included, without descending into them. A missing folder
// makes directory_iterator throw, so a call also requires that the folder exists.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // The iterator's order is unspecified. Sorting is by byte, so capitals come before `_` and `_`
  // before small letters: "TV.csv", "_sl...", "tv (2).csv".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(FormatRuns, DefaultOutputOfEachFormat) {
  // The path serves twice, as the end of the expected message and as the file looked for. A
  // trailing slash marks the two formats that write a folder named after the configuration.
  struct {
    const char* format;
    const char* path;  // below the working directory
    const char* label;
  } cases[] = {
      {"xml", "nec-tv.lircd.xml", "XML"},
      {"json", "nec-tv.lircd.json", "JSON"},
      {"broadlink", "nec-tv.lircd.broadlink.json", "Broadlink"},
      {"html", "nec-tv.lircd.html", "HTML"},
      {"flipper", "nec-tv.lircd/", "Flipper"},
      {"irdb", "nec-tv.lircd/", "IRDB"},
  };
  for (const auto& c : cases) {
    // Both spellings of the option run in one folder, so the second run meets the first one's
    // output and must still succeed with the same message.
    tt::TempDir work;
    for (std::string f :
         {std::string("-f") + c.format, std::string("--format=") + c.format}) {
      tt::Run run = tt::tavrel({f, tt::example("nec-tv.lircd.conf")},
                               tt::in_dir(work.path()));
      EXPECT_EQ(run.status, 0) << f;
      // The success message goes to standard error even when the export goes to a file, so
      // standard output stays empty here.
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, std::string(c.label) + " export ./" + c.path +
                             " successfully created.\n");
      EXPECT_TRUE(tt::exists(work / c.path)) << c.path;
    }
  }
  // A fresh folder, because the whole listing is compared below.
  tt::TempDir work;
  tt::tavrel({"-f", "irdb", tt::example("nec-tv.lircd.conf")},
             tt::in_dir(work.path()));
  EXPECT_EQ(files_in(work / "nec-tv.lircd"),
            std::vector<std::string>{"Lumenza_RC-3200.csv"});
  // Run in the same place on purpose: the .ir file joins the .csv from the run before, so an
  // export into an existing folder leaves other files alone.
  tt::tavrel({"-f", "flipper", tt::example("nec-tv.lircd.conf")},
             tt::in_dir(work.path()));
  EXPECT_EQ(
      files_in(work / "nec-tv.lircd"),
      (std::vector<std::string>{"Lumenza_RC-3200.csv", "Lumenza_RC-3200.ir"}));
}

TEST(FormatRuns, StandardOutput) {
  for (const char* format : {"xml", "json", "broadlink", "html"}) {
    tt::Run run = tt::tavrel(
        {"-f", format, "-o", "-", tt::example("rc5-amp.lircd.conf")});
    EXPECT_EQ(run.status, 0) << format;
    EXPECT_FALSE(run.out.empty()) << format;
  }
  // A per-remote format writes a folder: refused before anything is read.
  tt::TempDir work;
  for (std::string format : {"irdb", "flipper"}) {
    // no-such.conf does not exist, so a run that tried to load it first would give a different
    // error. The option orders differ because the clash can be judged only once both the format
    // and the output are known.
    for (auto args : std::vector<std::vector<std::string>>{
             {"-f", format, "-o", "-", "no-such.conf"},
             {"-o", "-", "--format=" + format, "no-such.conf"}}) {
      tt::Run run = tt::tavrel(args, tt::in_dir(work.path()));
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "tavrel: format " + format +
                             " writes one file per remote into a folder, "
                             "not to standard output; give a folder with -o\n");
    }
  }
  // A refused run leaves nothing behind, not even a folder named "-".
  EXPECT_TRUE(files_in(work.path()).empty());
}

TEST(FormatRuns, UnknownFormat) {
  // Names must match exactly: "XML" fails on case, "html5" is not cut down to html, and an empty
  // name is reported as ''. The --format= spelling carries the empty value within one argument.
  for (const char* format : {"bogus", "XML", "", "html5"}) {
    tt::Run run = tt::tavrel({std::string("--format=") + format, "x.conf"});
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(run.out, "Usage: tavrel [options] [config-file]\n");
    EXPECT_EQ(run.err,
              std::string("tavrel: unknown format '") + format +
                  "' (formats: xml, json, flipper, irdb, broadlink, html)\n");
  }
  // With no value after -f there is no name to quote, so only the usage text appears.
  tt::Run run = tt::tavrel({"-f"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Usage: tavrel [options] [config-file]\n");
  EXPECT_EQ(run.err, "");
}

// /dev/full opens normally and fails each write with "No space left on device". With buffered
// output the error may surface only at a flush or close, so success must not be reported before
// then.
TEST(FormatRuns, FullDisk) {
  for (const char* format : {"xml", "json", "broadlink", "html"}) {
    tt::Run run = tt::tavrel(
        {"-f", format, "-o", "/dev/full", tt::example("nec-tv.lircd.conf")});
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(run.err,
              "Cannot write /dev/full: No space left on device, exiting.\n")
        << format;
  }
}

TEST(FormatRuns, FolderOfAPerRemoteFormat) {
  tt::TempDir work;
  // Made with its parents when missing.
  std::string deep = work / "a/b/c";
  tt::Run run =
      tt::tavrel({"-f", "irdb", "-o", deep, tt::example("rc5-amp.lircd.conf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "IRDB export " + deep + " successfully created.\n");
  EXPECT_EQ(files_in(deep), std::vector<std::string>{"Corvin_AR-60.csv"});
  // A file where the folder should be.
  tt::write_file(work / "plain", "x");
  // The first path is itself a plain file, the second has one as its parent. Both must give the
  // same reason, although a bare mkdir on an existing file would report "File exists".
  for (std::string folder : {work / "plain", work / "plain/sub"}) {
    run = tt::tavrel(
        {"-f", "irdb", "-o", folder, tt::example("rc5-amp.lircd.conf")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot create folder " + folder +
                           ": Not a directory, exiting.\n");
  }
  // Folders no one may make or write into, root included.
  run = tt::tavrel({"-f", "irdb", "-o", "/proc/tavrel-no-folder",
                    tt::example("rc5-amp.lircd.conf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Cannot create folder /proc/tavrel-no-folder: No such file or "
            "directory, exiting.\n");
  // /proc/self exists, so the folder step passes and the failure comes one step later, when the
  // remote's own file is opened. The message therefore names that file and not the folder.
  run = tt::tavrel(
      {"-f", "flipper", "-o", "/proc/self", tt::example("rc5-amp.lircd.conf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Cannot open /proc/self/Corvin_AR-60.ir for writing, exiting.\n");
  // A configuration that fails to load makes no folder.
  run = tt::tavrel(
      {"-f", "irdb", "-o", work / "none", tt::fixture("bad.lircd.conf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "parsing of config file failed\n");
  // Loading has to come before the folder is made; the other order would leave an empty folder
  // after a failed run.
  EXPECT_FALSE(tt::exists(work / "none"));
}

TEST(FormatRuns, RepeatedAndHostileNames) {
  tt::TempDir work;
  tt::Run run = tt::tavrel({"-f", "irdb", "-o", work / "ir", hostile()});
  // Codes left out are only a warning, so the status stays 0.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "tavrel: IRDB files: left out 2 codes without a certain decoding\n"
            "IRDB export " +
                (work / "ir") + " successfully created.\n");
  // Separators and other awkward characters become `_`, so the leading "../" of a remote's name
  // cannot lead out of the folder. "tv" gets " (2)" because it differs from "TV" only by case and
  // would collide on a file system that ignores case.
  EXPECT_EQ(
      files_in(work / "ir"),
      (std::vector<std::string>{"CON_.csv", "TV.csv",
                                "_sl_ash_CON_&__q_,__.csv", "tv (2).csv"}));
  // Every row kept, in order, repeated names included.
  EXPECT_EQ(tt::read_file(work / "ir/TV.csv"),
            "functionname,protocol,device,subdevice,function\n"
            "KEY_POWER,NEC,4,-1,8\n"
            "KEY_SLEEP,NEC,4,-1,17\n"
            "KEY_SLEEP,NEC,4,-1,18\n"
            "key_sleep,NEC,4,-1,20\n");
  std::string rows = tt::read_file(work / "ir/_sl_ash_CON_&__q_,__.csv");
  // The code name a,b"c" is quoted as a CSV field with its inner quotes doubled. The newline
  // before and ",NEC" after pin the whole field, not just a part of it.
  EXPECT_NE(rows.find("\n\"a,b\"\"c\"\"\",NEC"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\n$(touch_pwned)`id`;|,NEC"), std::string::npos);
  EXPECT_NE(rows.find("\ncaf\xC3\xA9,NEC"), std::string::npos);
  // Two unprintable characters each become U+FFFD, while the byte 0x7F is kept.
  EXPECT_NE(rows.find("\nctl\xEF\xBF\xBD\xEF\xBF\xBD\x7F,NEC"),
            std::string::npos);
  EXPECT_FALSE(tt::exists(work / "touch_pwned"));
  // A remote nothing decodes: the header alone.
  EXPECT_EQ(tt::read_file(work / "ir/CON_.csv"),
            "functionname,protocol,device,subdevice,function\n");

  // Flipper blocks: every code, in order, repeated names included.
  run = tt::tavrel({"-f", "flipper", "-o", work / "fl", hostile()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(files_in(work / "fl"),
            (std::vector<std::string>{"CON_.ir", "TV.ir",
                                      "_sl_ash_CON_&__q_,__.ir", "tv (2).ir"}));
  std::string tv = tt::read_file(work / "fl/TV.ir");
  size_t power = tv.find("\nname: KEY_POWER\n");
  size_t sleep1 = tv.find("\nname: KEY_SLEEP\n");
  size_t sleep2 = tv.find("\nname: KEY_SLEEP\n", sleep1 + 1);
  size_t lower = tv.find("\nname: key_sleep\n");
  // find gives npos, the largest size_t, for a missing name. A missing earlier name thus breaks
  // the chain of comparisons by itself, and only the last one needs its own check.
  EXPECT_TRUE(power < sleep1 && sleep1 < sleep2 && sleep2 < lower &&
              lower != std::string::npos)
      << tv;

  run = tt::tavrel({"-f", "broadlink", "-o", "-", hostile()});
  EXPECT_EQ(run.status, 0);
  // Keys of one JSON object should be unique, so the second KEY_SLEEP is numbered. key_sleep stays
  // as it is, since keys, unlike file names here, differ by case.
  EXPECT_NE(run.out.find("\n    \"KEY_SLEEP\": \""), std::string::npos);
  EXPECT_NE(run.out.find("\n    \"KEY_SLEEP (2)\": \""), std::string::npos);
  EXPECT_NE(run.out.find("\n    \"key_sleep\": \""), std::string::npos);
  // No file is named after the remote here, so its name keeps slashes and angle brackets and gets
  // only JSON escapes.
  EXPECT_NE(run.out.find("\n  \"../sl/ash\\\\CON<&>\\\"q\\\",\xC3\xA9"
                         "\xEF\xBF\xBD\": {"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err,
            "tavrel: Broadlink codes: 12 codes written without their carrier "
            "(far from 38 "
            "kHz or unmodulated)\n"
            "Broadlink export - successfully created.\n");
}

TEST(FormatRuns, SelectedRemoteNotFound) {
  tt::TempDir work;
  tt::Run run = tt::tavrel({"-f", "irdb", "-o", work / "ir", "-r", "nope",
                            tt::example("nec-tv.lircd.conf")});
  // A remote that is not found is a note, not a failure: the folder is still made, and left empty.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Note: requested remote `nope' was not found in file `" +
                         tt::example("nec-tv.lircd.conf") +
                         ".'\n"
                         "IRDB export " +
                         (work / "ir") + " successfully created.\n");
  EXPECT_TRUE(files_in(work / "ir").empty());
}

TEST(FormatRuns, SourceDateEpoch) {
  // 253402300799 is the last second of the year 9999, and one more is refused. "-1" and " 1" are
  // forms strtoull would accept, so digits alone may pass. A variable set to nothing also draws
  // the warning.
  struct {
    const char* value;
    const char* date;  // empty: ignored with the warning
  } cases[] = {
      {"0", "Thu Jan  1 00:00:00 1970"},
      {"1700000000", "Tue Nov 14 22:13:20 2023"},
      {"253402300799", "Fri Dec 31 23:59:59 9999"},
      {"253402300800", ""},  // the year 10000
      {"99999999999999999999999", ""},
      {"12a", ""},
      {"-1", ""},
      {" 1", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // A time zone far from UTC changes nothing.
    tt::RunOptions opts =
        tt::in_dir("", {{"SOURCE_DATE_EPOCH", c.value}, {"TZ", "JST-9"}});
    tt::Run run =
        tt::tavrel({"-o", "-", tt::example("nec-tv.lircd.conf")}, opts);
    EXPECT_EQ(run.status, 0) << c.value;
    std::string warning =
        "tavrel: SOURCE_DATE_EPOCH is not a count of seconds up to the year "
        "9999, ignored\n";
    if (*c.date) {
      // rfind with position 0 can match only at the start, so 0 means the output begins with this
      // text. JST-9 is nine hours ahead of UTC: local time would turn 22:13:20 on Nov 14 into
      // 07:13:20 on Nov 15.
      EXPECT_EQ(
          run.out.rfind(
              std::string("<lircremotes creation-date=\"") + c.date + "\" ", 0),
          0u)
          << c.value << run.out.substr(0, 60);
      EXPECT_EQ(run.err, "XML export - successfully created.\n");
    } else {
      EXPECT_EQ(run.err, warning + "XML export - successfully created.\n")
          << c.value;
    }
  }
  // Two runs give the same bytes.
  tt::RunOptions opts = tt::in_dir("", {{"SOURCE_DATE_EPOCH", "1700000000"}});
  // The pinned date keeps a second that passes between the two runs from showing up as a
  // difference.
  for (const char* format : {"xml", "json"}) {
    tt::Run a = tt::tavrel(
        {"-f", format, "-o", "-", tt::example("rc5-amp.lircd.conf")}, opts);
    tt::Run b = tt::tavrel(
        {"-f", format, "-o", "-", tt::example("rc5-amp.lircd.conf")}, opts);
    EXPECT_EQ(a.out, b.out) << format;
  }
}

TEST(FormatRuns, CreatorFromTheEnvironment) {
  struct {
    const char* value;
    const char* attribute;
  } cases[] = {{"A & B <x>", "creator=\"A &amp; B &lt;x&gt;\""},
               {"", "creator=\"\""}};
  for (const auto& c : cases) {
    tt::Run run = tt::tavrel({"-o", "-", tt::example("nec-tv.lircd.conf")},
                             tt::in_dir("", {{"TAVREL_CREATOR", c.value}}));
    EXPECT_EQ(run.status, 0);
    // Only the first line is searched, so the attribute must stand on the root element. An empty
    // variable gives an empty creator, not a default one.
    EXPECT_NE(run.out.substr(0, run.out.find('\n')).find(c.attribute),
              std::string::npos)
        << run.out.substr(0, 200);
  }
  tt::Run run =
      tt::tavrel({"-f", "json", "-o", "-", tt::example("nec-tv.lircd.conf")},
                 tt::in_dir("", {{"TAVREL_CREATOR", "\"Q\"\t"}}));
  // The quotes and the tab must be escaped, as a raw tab is not allowed inside a JSON string.
  EXPECT_NE(run.out.find("\n  \"creator\": \"\\\"Q\\\"\\t\",\n"),
            std::string::npos);
}
