// SPDX-License-Identifier: GPL-2.0-or-later
// The tavrel binary in batch mode, on small trees: outputs identical to
// single runs, names, bad inputs, options, the summary file against its
// schema, the progress line on a terminal, signals and a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tool_test_support.h"
#include "writers/formats.h"

namespace {

namespace fs = std::filesystem;

std::string corpus(const std::string& name) {
  return std::string(CORPUS_CONF) + "/" + name;
}

// The parent folders are made first because copy_file does not make them, so a test can name a
// deep path at once. A failed copy throws, which fails the running test.
void copy_to(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Every file below dir, relative to it, sorted.
std::vector<std::string> tree(const std::string& dir) {
  std::vector<std::string> out;
  // Folders are listed as entries too, which is why the expected lists below hold names such as
  // "x" and "x/y" beside the files. A linked folder is listed but not entered.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.push_back(fs::relative(e.path(), dir).string());
  // The order of the iteration is unspecified, so sorting is what makes lists comparable. It goes
  // by byte value: "Remotes" comes before "raw-fan.lircd.xml".
  std::sort(out.begin(), out.end());
  return out;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A tavrel run with what tt::tavrel cannot set: a file-size limit, a
// terminal as standard error, or a signal sent once a file exists.
struct Spawn {
  std::vector<std::string> args;
  // Empty keeps the working folder of the test, in which case the paths in args have to be
  // absolute.
  std::string cwd;
  // RLIM_INFINITY leaves the limit as inherited.
  rlim_t fsize = RLIM_INFINITY;
  bool pty = false;
  std::string signal_when;  // path that must exist before the signal
  // Zero sends no signal, and signal_when is then not looked at.
  int signal = 0;
};

// Starts the binary in a child process, with standard output sent to a file, and collects the
// result in the same form as tt::tavrel. The parent goes through fixed steps: send the signal if
// one is asked for, drain the terminal if there is one, reap the child, and only then read the
// files it wrote.
tt::Run spawn(const Spawn& s) {
  tt::TempDir streams;
  std::vector<std::string> words = {TAVREL_BIN};
  words.insert(words.end(), s.args.begin(), s.args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change from here until execv has used
  // it.
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  int master = -1;
  // forkpty gives the child a new terminal as its standard input, output and error, and sets
  // master in the parent. With plain fork master stays -1, which later tells the parent that there
  // is no terminal to read.
  pid_t pid = s.pty ? forkpty(&master, nullptr, nullptr, nullptr) : fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open((streams / "out").c_str(), O_WRONLY | O_CREAT, 0644);
    int err = open((streams / "err").c_str(), O_WRONLY | O_CREAT, 0644);
    // Input and output are redirected in both modes. With a terminal only descriptor 2 stays on
    // it, so the terminal text collected by the parent is standard error alone.
    dup2(in, 0), dup2(out, 1);
    if (!s.pty) dup2(err, 2);
    // The stream files are already open here, so changing folder cannot affect them. _exit leaves
    // without running the exit handlers and stream flushes inherited from the test process.
    if (!s.cwd.empty() && chdir(s.cwd.c_str()) != 0) _exit(127);
    struct rlimit lim = {s.fsize, s.fsize};
    // Set in the child, so the test process keeps its own limit. The limit survives execv and
    // holds for each file written, not for their sum.
    if (s.fsize != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &lim);
    execv(TAVREL_BIN, argv.data());
    _exit(127);
  }
  std::string terminal;
  if (s.signal != 0) {
    // The wait is capped at 60 seconds, after which the signal is sent even if the file never
    // appeared, so a missing output leads to failed checks instead of an endless loop. A child
    // that has already ended is not reaped yet, so its pid cannot belong to another process.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!tt::exists(s.signal_when) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, s.signal);
  }
  if (master >= 0) {
    char buf[4096];
    // Reading comes before waitpid because a child that fills the terminal's buffer would block
    // while the parent waited for its end. The loop stops once the child's side is closed, whether
    // read then returns 0 or, as on Linux, fails with EIO.
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
      terminal.append(buf, static_cast<size_t>(n));
    close(master);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  tt::Run run;
  // A child killed by a signal gives -1, so a test that expects 128 + signal passes only if the
  // program caught the signal and exited by itself.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = tt::read_file(streams / "out");
  run.err = s.pty ? terminal : tt::read_file(streams / "err");
  return run;
}

// A tree of good files, from the examples and fixtures, with two files of
// the same base name in different folders.
void good_tree(const std::string& root) {
  // The names cover three forms: ending in ".lircd.conf", starting with "lircd.conf.", and a plain
  // ".conf". The two TV files have different contents, so mixed-up outputs would show.
  copy_to(tt::example("nec-tv.lircd.conf"), root + "/sony/TV.lircd.conf");
  copy_to(tt::example("rc5-amp.lircd.conf"), root + "/philips/TV.lircd.conf");
  copy_to(tt::example("raw-fan.lircd.conf"), root + "/raw-fan.lircd.conf");
  copy_to(tt::fixture("toggles.lircd.conf"), root + "/x/lircd.conf.toggles");
  copy_to(corpus("rc6.lircd.conf"), root + "/x/y/rc6.conf");
}

// Paired by index with kGoodOutputs, so an entry added to one list needs its partner at the same
// place in the other.
const std::vector<std::string> kGoodInputs = {
    "philips/TV.lircd.conf", "raw-fan.lircd.conf", "sony/TV.lircd.conf",
    "x/lircd.conf.toggles", "x/y/rc6.conf"};
// A final ".conf" gives way to ".xml", while a name without that ending gets it appended:
// "x/lircd.conf.toggles" becomes "x/lircd.conf.toggles.xml". Each entry must end in ".xml", since
// the last four characters are cut off to get the stem.
const std::vector<std::string> kGoodOutputs = {
    "philips/TV.lircd.xml", "raw-fan.lircd.xml", "sony/TV.lircd.xml",
    "x/lircd.conf.toggles.xml", "x/y/rc6.xml"};

// The files of an output (a file, or a folder of them) by relative name.
std::map<std::string, std::string> output_files(const std::string& path) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(path)) {
    // A single file goes under the empty name, so two files with different names but equal
    // contents compare as equal.
    files[""] = tt::read_file(path);
    return files;
  }
  for (const auto& e : fs::recursive_directory_iterator(path))
    files[fs::relative(e.path(), path).string()] =
        tt::read_file(e.path().string());
  return files;
}

TEST(BatchRun, OutputsAreThoseOfSingleRuns) {
  // A fixed SOURCE_DATE_EPOCH keeps a creation date in the output from differing between the batch
  // run and the single runs.
  const auto env = tt::in_dir("", {{"SOURCE_DATE_EPOCH", "1700000000"}}).env;
  // Every format of the table; a per-remote one writes a folder per input.
  for (const tavrel::Format& format : tavrel::formats()) {
    std::string name = format.name;
    // A per-remote output is a folder named by the bare stem, "out/sony/TV.lircd", while a
    // single-file format adds its extension, as in "out/sony/TV.lircd.xml".
    std::string ending =
        format.layout == tavrel::Layout::kPerRemote ? "" : format.extension;
    tt::TempDir dir;
    good_tree(dir / "in");
    std::vector<std::string> args = {"--batch=out", "-j", "2", "in"};
    // For xml the option is left out, so this round also checks that xml is the default of a
    // batch.
    if (name != "xml") args.push_back("--format=" + name);
    tt::Run batch = tt::tavrel(args, tt::in_dir(dir.path(), env));
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, "");
    EXPECT_FALSE(contains(batch.err, "successfully created")) << batch.err;
    EXPECT_TRUE(
        contains(batch.err, "Batch: 5 of 5 files converted into out.\n"))
        << batch.err;
    for (size_t k = 0; k < kGoodInputs.size(); ++k) {
      // Cuts the four characters of ".xml": "philips/TV.lircd.xml" gives "philips/TV.lircd", to
      // which the ending of the current format is added.
      std::string stem = kGoodOutputs[k].substr(0, kGoodOutputs[k].size() - 4);
      tt::Run single =
          tt::tavrel({"-f", name, "-o", "single", "in/" + kGoodInputs[k]},
                     tt::in_dir(dir.path(), env));
      ASSERT_EQ(single.status, 0) << single.err;
      auto expected = output_files(dir / "single");
      // Without this, two empty folders would count as equal outputs.
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(output_files(dir / "out/" + stem + ending), expected)
          << name << " " << kGoodInputs[k];
      // Each input writes to the same name "single", as a file or a folder, so the old one must go
      // before the next run.
      fs::remove_all(dir / "single");
    }
  }
}

TEST(BatchRun, TheTreeIsKept) {
  tt::TempDir dir;
  good_tree(dir / "in");
  tt::Run batch = tt::tavrel({"--batch=out", "in"}, tt::in_dir(dir.path()));
  EXPECT_EQ(batch.status, 0) << batch.err;
  // These are the folders that tree() lists along with the files. The name "in" is absent: with
  // one input folder, its contents go directly below the output folder.
  std::vector<std::string> expected = {"philips", "sony", "x", "x/y"};
  expected.insert(expected.end(), kGoodOutputs.begin(), kGoodOutputs.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tree(dir / "out"), expected);
}

TEST(BatchRun, SelectedRemoteAndDebugApplyToEveryFile) {
  tt::TempDir dir;
  good_tree(dir / "in");
  tt::Run batch = tt::tavrel(
      {"--batch=out", "-r", "nothing", "-d1", "in/sony", "in/philips"},
      tt::in_dir(dir.path()));
  // A remote that is not found is only a note, not a failure: the status stays 0 and a document
  // without remotes is still written.
  EXPECT_EQ(batch.status, 0);
  for (const char* input :
       {"in/sony/TV.lircd.conf", "in/philips/TV.lircd.conf"})
    EXPECT_TRUE(contains(batch.err, std::string(input) +
                                        ": Note: requested remote `nothing' "
                                        "was not found in file `" +
                                        input + ".'\n"))
        << batch.err;
  // Each diagnostic line names its file.
  for (const std::string& line : tt::lines(batch.err)) {
    bool prefixed = line.rfind("in/sony/TV.lircd.conf: ", 0) == 0 ||
                    line.rfind("in/philips/TV.lircd.conf: ", 0) == 0;
    bool summary =
        line.rfind("Batch: ", 0) == 0 || line.rfind("Remotes ", 0) == 0;
    EXPECT_TRUE(prefixed || summary) << line;
  }
  EXPECT_FALSE(
      contains(tt::read_file(dir / "out/sony/TV.lircd.xml"), "<remote "));
}

TEST(BatchRun, SeveralPathsGetFoldersOfTheirOwn) {
  tt::TempDir dir;
  good_tree(dir / "a/remotes");
  copy_to(tt::example("rc5-amp.lircd.conf"), dir / "b/Remotes/amp.conf");
  // The last argument is the first one again with a trailing slash, so its one file is reached
  // twice and counted once as a repeat. Each folder gets an output folder by its last name, while
  // the file named directly goes to the top of the output.
  tt::Run batch =
      tt::tavrel({"--batch=out", "a/remotes/sony", "b/Remotes",
                  "a/remotes/raw-fan.lircd.conf", "a/remotes/sony/"},
                 tt::in_dir(dir.path()));
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(tree(dir / "out"),
            (std::vector<std::string>{"Remotes", "Remotes/amp.xml",
                                      "raw-fan.lircd.xml", "sony",
                                      "sony/TV.lircd.xml"}));
  EXPECT_TRUE(contains(batch.err,
                       "Files reached more than once, converted "
                       "once: 1.\n"));
}

TEST(BatchRun, AnExistingFolderIsReused) {
  tt::TempDir dir;
  good_tree(dir / "in");
  fs::create_directories(dir / "out/sony");
  tt::write_file(dir / "out/mine.txt", "kept");
  // A file at the place of an output is overwritten, whereas mine.txt, which matches no output,
  // must survive.
  tt::write_file(dir / "out/sony/TV.lircd.xml", "stale");
  tt::Run batch = tt::tavrel({"--batch=out", "in"}, tt::in_dir(dir.path()));
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(tt::read_file(dir / "out/mine.txt"), "kept");
  EXPECT_TRUE(
      contains(tt::read_file(dir / "out/sony/TV.lircd.xml"), "<lircremotes "));
}

// A symbolic link to a folder elsewhere, put into a reused output folder,
// is not written through: that file's output is refused with a message and
// nothing lands outside the output folder; the other files convert.
TEST(BatchRun, ALinkedFolderInTheOutputIsNotFollowed) {
  tt::TempDir dir;
  good_tree(dir / "in");
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "out");
  fs::create_directory_symlink(dir / "elsewhere", dir / "out/sony");
  tt::Run batch = tt::tavrel({"--batch=out", "in"}, tt::in_dir(dir.path()));
  EXPECT_EQ(batch.status, 1);
  EXPECT_TRUE(contains(batch.err, "in/sony/TV.lircd.conf: not written: "))
      << batch.err;
  EXPECT_TRUE(contains(batch.err, "Batch: 4 of 5 files converted into out.\n"))
      << batch.err;
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  // The link itself must also stay, neither removed nor replaced by a real folder.
  EXPECT_TRUE(fs::is_symlink(dir / "out/sony"));
}

TEST(BatchRun, AFolderOutputIsReplacedWhole) {
  // A per-remote format: the second run's folder replaces the first's.
  tt::TempDir dir;
  copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/tv.conf");
  std::vector<std::string> args = {"--batch=out", "--format=irdb", "in"};
  ASSERT_EQ(tt::tavrel(args, tt::in_dir(dir.path())).status, 0);
  std::vector<std::string> first = tree(dir / "out");
  ASSERT_FALSE(first.empty());
  // Writing into the existing folder would leave this file behind and make the second tree differ
  // from the first.
  tt::write_file(dir / "out/tv/stale.csv", "old");
  tt::Run again = tt::tavrel(args, tt::in_dir(dir.path()));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(tree(dir / "out"), first);
}

TEST(BatchRun, TheOutputFolderInsideTheInputIsNotRead) {
  // The output of "a.conf.b.conf" has a configuration file's name.
  tt::TempDir dir;
  copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/a.conf.b.conf");
  // Only the second round starts with an output already below "in". If that were read as an input,
  // the count would be 2 instead of 1.
  for (int round = 0; round < 2; ++round) {
    tt::Run batch =
        tt::tavrel({"--batch=in/out", "in"}, tt::in_dir(dir.path()));
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_TRUE(contains(batch.err, "Batch: 1 of 1 files")) << batch.err;
  }
  EXPECT_EQ(tree(dir / "in/out"), (std::vector<std::string>{"a.conf.b.xml"}));
}

TEST(BatchRun, BadInputsAreReportedAndTheRestConverts) {
  tt::TempDir dir;
  copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/good.conf");
  copy_to(corpus("error-unknown-keyword.lircd.conf"), dir / "in/refused.conf");
  copy_to(corpus("error-raw-without-codes.lircd.conf"), dir / "in/crash.conf");
  copy_to(corpus("error-include-crash.lircd.conf"), dir / "in/include.conf");
  fs::copy(corpus("lirc-includes"), dir / "in/lirc-includes",
           fs::copy_options::recursive);
  copy_to(corpus("binary-junk.lircd.conf"), dir / "in/binary.conf");
  // Opening a FIFO for reading blocks until some process opens it for writing, and none does here.
  // hang.conf includes it, so that conversion ends only through --timeout=1.
  ASSERT_EQ(mkfifo((dir / "in/fifo").c_str(), 0600), 0);
  tt::write_file(dir / "in/hang.conf", "include \"fifo\"\n");
  fs::create_directories(dir / "empty");
  fs::create_directories(dir / "other");
  // A folder that is not empty but has no file with a fitting name must give the same message as
  // an empty one.
  tt::write_file(dir / "other/readme", "");
  tt::Run batch = tt::tavrel({"--batch=out", "--timeout=1", "--summary=s.json",
                              "in", "missing", "empty", "other"},
                             tt::in_dir(dir.path()));
  EXPECT_EQ(batch.status, 1);
  // Six files count as inputs: good, refused, crash, include, binary and hang. Four fail in
  // parsing and one is stopped by the timeout, which leaves 1 of 6. The three bad paths get
  // messages of their own and are not in that count.
  for (const char* line :
       {"tavrel: missing: cannot read: No such file or directory\n",
        "tavrel: empty: holds no configuration file\n",
        "tavrel: other: holds no configuration file\n",
        "in/refused.conf: parsing of config file failed\n",
        "in/crash.conf: parsing of config file failed\n",
        "in/include.conf: parsing of config file failed\n",
        "in/binary.conf: parsing of config file failed\n",
        "in/hang.conf: stopped after 1 s without a result\n",
        "Batch: 1 of 6 files converted into out.\n",
        "     4  parsing of config file failed\n"})
    EXPECT_TRUE(contains(batch.err, line)) << line << "\n" << batch.err;
  // Only the good file's output, nothing temporary left.
  EXPECT_EQ(tree(dir / "out"), (std::vector<std::string>{"in", "in/good.xml"}));
  std::string json = tt::read_file(dir / "s.json");
  EXPECT_TRUE(contains(json, "\"timed_out\": 1")) << json;
}

// An html batch adds its index page: every file with its status, a link to
// each page written, a failed file with its message; a name that needs it
// is percent-encoded in the link.
TEST(BatchRun, HtmlBatchWritesItsIndex) {
  tt::TempDir dir;
  copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/good tv.conf");
  copy_to(corpus("error-unknown-keyword.lircd.conf"), dir / "in/refused.conf");
  tt::Run batch =
      tt::tavrel({"--batch=out", "-f", "html", "in"}, tt::in_dir(dir.path()));
  EXPECT_EQ(batch.status, 1) << batch.err;
  EXPECT_EQ(tree(dir / "out"),
            (std::vector<std::string>{"good tv.html", "index.html"}));
  std::string index = tt::read_file(dir / "out/index.html");
  for (const char* part :
       {"href=\"good%20tv.html\"", "in/good tv.conf", "in/refused.conf",
        "parsing of config file failed", "NEC"})
    EXPECT_TRUE(contains(index, part)) << part;
}

TEST(BatchRun, AFullDiskFailsOnlyTheFilesThatDoNotFit) {
  // A file-size limit of 64 KiB: the two large documents do not fit.
  tt::TempDir dir;
  copy_to(corpus("many-codes.lircd.conf"), dir / "in/big.conf");
  copy_to(corpus("many-remotes.lircd.conf"), dir / "in/bigger.conf");
  copy_to(corpus("rc5.lircd.conf"), dir / "in/small.conf");
  Spawn s;
  // The / operator binds tighter than +, so dir / "out" is joined to a full path first and the
  // option text is put before it. Full paths are needed because spawn gets no cwd here.
  s.args = {"--batch=" + dir / "out", dir / "in"};
  s.fsize = 64 * 1024;
  tt::Run run = spawn(s);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      contains(run.err, dir / "in/big.conf: Cannot write " +
                            dir / "out/big.xml: File too large, exiting.\n"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "Batch: 1 of 3 files converted")) << run.err;
  // The documents that were cut off must be gone as well, not left half written.
  EXPECT_EQ(tree(dir / "out"), (std::vector<std::string>{"small.xml"}));
}

TEST(BatchRun, OutputFolderThatCannotBeUsed) {
  tt::TempDir dir;
  tt::write_file(dir / "file", "");
  copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/a.conf");
  struct Case {
    std::string outdir, err;
  } cases[] = {
      {dir / "file",
       "tavrel: output folder " + dir / "file" + " is not a folder\n"},
      {dir / "file/sub", "tavrel: output folder " + dir / "file/sub" +
                             " cannot be made: Not a directory\n"},
  };
  for (const Case& c : cases) {
    tt::Run run = tt::tavrel({"--batch=" + c.outdir, dir / "in"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(BatchRun, NamesThatDifferInCaseGetTwoOutputs) {
  tt::TempDir dir;
  copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/TV.conf");
  copy_to(tt::example("rc5-amp.lircd.conf"), dir / "in/tv.conf");
  // The summary takes "tv.xml" first. "TV.xml" equals it when case is ignored, so TV.conf gets "TV
  // (2).xml". For tv.conf both "tv.xml" and "tv (2).xml" are then taken in that sense, which
  // leaves "tv (3).xml".
  tt::Run run = tt::tavrel({"--batch=out", "--summary=out/tv.xml", "in"},
                           tt::in_dir(dir.path()));
  EXPECT_EQ(run.status, 0) << run.err;
  // The summary keeps its name; each input gets one of its own.
  EXPECT_EQ(tree(dir / "out"),
            (std::vector<std::string>{"TV (2).xml", "tv (3).xml", "tv.xml"}));
  EXPECT_TRUE(contains(tt::read_file(dir / "out/tv.xml"), "\"totals\""));
}

TEST(BatchOptions, RefusedCombinationsAndValues) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--batch=o", "-o", "x.xml", "in"},
       "tavrel: -o cannot be used with --batch\n"},
      {{"--batch=o"}, "tavrel: --batch needs at least one file or folder\n"},
      {{"--batch=", "in"}, "tavrel: --batch needs an output folder\n"},
      {{"-j", "2", "in.conf"},
       "tavrel: -j, --quiet, --summary, --pattern and --timeout need "
       "--batch\n"},
      {{"--quiet"},
       "tavrel: -j, --quiet, --summary, --pattern and --timeout need "
       "--batch\n"},
      {{"--batch=o", "-j", "0", "in"},
       "tavrel: --jobs needs a number from 1 to 256\n"},
      {{"--batch=o", "--jobs=257", "in"},
       "tavrel: --jobs needs a number from 1 to 256\n"},
      {{"--batch=o", "--timeout=0", "in"},
       "tavrel: --timeout needs seconds from 1 to 86400\n"},
      {{"--batch=o", "--timeout=86401", "in"},
       "tavrel: --timeout needs seconds from 1 to 86400\n"},
  };
  // The folder is empty, so "in" does not exist. As the option message must be all there is on
  // standard error, the refusal has to come before the inputs are looked at and before the output
  // folder is made.
  for (const Case& c : cases) {
    tt::TempDir dir;
    tt::Run run = tt::tavrel(c.args, tt::in_dir(dir.path()));
    EXPECT_EQ(run.status, 1) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(tt::exists(dir / "o"));
  }
}

TEST(BatchOptions, BoundaryValuesAreAccepted) {
  tt::TempDir dir;
  copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/a.conf");
  // The first entry spells out its type because the element type of the list cannot be deduced
  // from nested braces alone.
  for (std::vector<std::string> opts : {std::vector<std::string>{"-j", "1"},
                                        {"--jobs=256"},
                                        {"--timeout=1"},
                                        {"--timeout=86400"},
                                        {"-q"}}) {
    // Put in front, so that opts[1] in the failure message is the option under test. The rounds
    // share one output folder, which later runs reuse.
    opts.insert(opts.begin(), "--batch=out");
    opts.push_back("in");
    tt::Run run = tt::tavrel(opts, tt::in_dir(dir.path()));
    EXPECT_EQ(run.status, 0) << opts[1] << run.err;
  }
}

TEST(BatchOptions, PatternChoosesTheInputs) {
  tt::TempDir dir;
  copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/a.cfg");
  copy_to(tt::example("rc5-amp.lircd.conf"), dir / "in/b.conf");
  tt::Run run = tt::tavrel({"--batch=out", "--pattern=*.cfg", "in"},
                           tt::in_dir(dir.path()));
  EXPECT_EQ(run.status, 0);
  // The pattern replaces the usual choice of names, so b.conf is left out. As "a.cfg" does not end
  // in ".conf", the extension is appended to the whole name.
  EXPECT_EQ(tree(dir / "out"), (std::vector<std::string>{"a.cfg.xml"}));
}

// Counts elements of the documents below dir, independently of tavrel.
long long count_in_outputs(const std::string& dir, const std::string& what) {
  long long n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string text = tt::read_file(e.path().string());
    // Plain text search, so callers pass the opening bracket and a trailing space: "<code "
    // matches neither "<codes" nor "<failedcode ".
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + 1))
      ++n;
  }
  return n;
}

TEST(BatchSummary, MatchesTheSchemaAndTheDocuments) {
  tt::TempDir dir;
  good_tree(dir / "in");
  copy_to(corpus("refused-types.lircd.conf"), dir / "in/gold.conf");
  copy_to(corpus("error-bad-number.lircd.conf"), dir / "in/bad\x01.conf");
  tt::Run run = tt::tavrel({"--batch=out", "--summary=s.json", "in", "nowhere"},
                           tt::in_dir(dir.path()));
  EXPECT_EQ(run.status, 1);
  std::string python = PYTHON3_PROGRAM;
  if (python.empty()) GTEST_SKIP() << "python3 is not installed";
  // Validates the summary against the schema, after checking the schema itself, and prints nine
  // numbers. An exception makes python exit with a nonzero status, which fails the ASSERT below.
  std::string check =
      "import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[1]))\n"
      "doc = json.load(open(sys.argv[2]))\n"
      "jsonschema.Draft202012Validator.check_schema(schema)\n"
      "jsonschema.validate(doc, schema,"
      " format_checker=jsonschema.FormatChecker())\n"
      "t = doc['totals']\n"
      "print(t['files'], t['converted'], t['remotes'], t['codes'],"
      " t['failed_codes'], t['decoded_codes'],"
      " sum(p['codes'] for p in doc['protocols']),"
      " sum(f['codes'] for f in doc['files']), len(doc['problems']))\n";
  tt::write_file(dir / "check.py", check);
  std::string cmd = python + " " + dir / "check.py" + " " + SUMMARY_SCHEMA +
                    " " + dir / "s.json" + " > " + dir / "counts.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << tt::read_file(dir / "s.json");
  long long codes = count_in_outputs(dir / "out", "<code ");
  long long failed = count_in_outputs(dir / "out", "<failedcode ");
  long long remotes = count_in_outputs(dir / "out", "<remote ");
  // Seven files are the five of good_tree plus gold.conf and the bad one, and six of them convert.
  // "nowhere" is a missing path and not counted as a file. The total of codes includes the failed
  // ones, hence the sum.
  std::string expected = "7 6 " + std::to_string(remotes) + " " +
                         std::to_string(codes + failed) + " " +
                         std::to_string(failed) + " ";
  std::string counts = tt::read_file(dir / "counts.txt");
  // A prefix test on the first five numbers; the others only show up in the failure message. The
  // space at the end of expected keeps a 3 from matching a 31.
  EXPECT_EQ(counts.rfind(expected, 0), 0u) << counts << " vs " << expected;
  // Makes sure that gold.conf really yields failed codes, since zero on both sides would prove
  // little.
  EXPECT_GT(failed, 0);
  // The control byte of a file name reaches the terminal as '?'.
  EXPECT_TRUE(contains(run.err, "in/bad?.conf: parsing of config file failed"))
      << run.err;
}

TEST(BatchProgress, OnATerminalOnly) {
  tt::TempDir dir;
  good_tree(dir / "in");
  Spawn s;
  s.pty = true;
  s.args = {"--batch=" + dir / "out", dir / "in"};
  tt::Run shown = spawn(s);
  EXPECT_EQ(shown.status, 0);
  // Carriage return and "erase to end of line" redraw the progress in place. The text is matched
  // without a line end because a terminal normally turns "\n" into "\r\n".
  EXPECT_TRUE(contains(shown.err, "\r\033[K5/5 files, ")) << shown.err;
  EXPECT_TRUE(contains(shown.err, "Batch: 5 of 5 files")) << shown.err;
  s.args.insert(s.args.begin(), "--quiet");
  tt::Run quiet = spawn(s);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_FALSE(contains(quiet.err, "files, ")) << quiet.err;
  // Not a terminal: the summary only.
  tt::Run plain = tt::tavrel({"--batch=" + dir / "out", dir / "in"});
  EXPECT_EQ(plain.err.find('\r'), std::string::npos);
}

TEST(BatchSignals, StopCleanlyWithTheSummarySoFar) {
  for (int sig : {SIGINT, SIGTERM}) {
    tt::TempDir dir;
    copy_to(tt::example("nec-tv.lircd.conf"), dir / "in/a1.conf");
    copy_to(tt::example("rc5-amp.lircd.conf"), dir / "in/a2.conf");
    ASSERT_EQ(mkfifo((dir / "in/fifo").c_str(), 0600), 0);
    tt::write_file(dir / "in/b-hang.conf", "include \"fifo\"\n");
    copy_to(tt::example("raw-fan.lircd.conf"), dir / "in/c.conf");
    Spawn s;
    // With one job the files go in name order: a1, a2, b-hang, c. Once a2.xml exists, only b-hang
    // can be running or about to start, and it blocks on the FIFO, so the signal comes before
    // c.conf gets a turn. That gives 2 of 4.
    s.args = {"--batch=" + dir / "out", "-j", "1",
              "--summary=" + dir / "s.json", dir / "in"};
    s.signal_when = dir / "out/a2.xml";
    s.signal = sig;
    tt::Run run = spawn(s);
    // The shell's convention for a run ended by a signal: 130 for SIGINT (2) and 143 for SIGTERM
    // (15).
    EXPECT_EQ(run.status, 128 + sig);
    EXPECT_TRUE(contains(run.err, "Batch: 2 of 4 files converted")) << run.err;
    EXPECT_TRUE(contains(run.err, "Stopped by signal " + std::to_string(sig)))
        << run.err;
    // The finished outputs stay, nothing temporary is left.
    EXPECT_EQ(tree(dir / "out"),
              (std::vector<std::string>{"a1.xml", "a2.xml"}));
    EXPECT_TRUE(
        contains(tt::read_file(dir / "s.json"), "\"interrupted\": true"));
  }
}

}  // namespace
