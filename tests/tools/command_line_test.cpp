// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of tavrel: every way a run can fail before or while it
// reads the configuration (bad options, argument counts, files that cannot
// be opened or parsed), each with its message, stream and exit status; the
// settings echo; and the library's messages at each debug level.
#include <gtest/gtest.h>

#include "tool_test_support.h"

namespace {

// Runs tavrel with one set of arguments after another and compares its exit status and both output
// streams, mostly as whole strings, so that an extra line fails a test as surely as a changed
// word. Help, version and the usage line are expected on standard output, the other messages on
// standard error. The tests share only the constant texts below and the example and fixture files,
// and none needs another to have run first.
const char* const kUsageLine = "Usage: tavrel [options] [config-file]\n";
// Compared character by character, tabs included, so a new option or format in the help has to be
// added here too. The first line repeats kUsageLine, which a bad option prints alone.
const char* const kUsage =
    "Usage: tavrel [options] [config-file]\n"
    "\t -h --help\t\t\tdisplay this message\n"
    "\t -v --version\t\t\tdisplay version\n"
    "\t -o --output=filename\t\tXML output filename\n"
    "\t -r --remote=remotename\t\tInclude only this remote in the export\n"
    "\t -d[debug_level] --debug[=debug_level]\n"
    "\t --batch=outdir [options] path...\tconvert every configuration file\n"
    "\t\tof the paths into outdir, folders walked recursively\n"
    "\t -j --jobs=n\t\t\tbatch: files converted at once\n"
    "\t -q --quiet\t\t\tbatch: no progress line\n"
    "\t --summary=file\t\t\tbatch: the summary as JSON\n"
    "\t --pattern=glob\t\t\tbatch: names of configuration files\n"
    "\t --timeout=seconds\t\tbatch: time limit per file (default 60)\n"
    "\t -f --format=format\t\toutput format, one of:\n"
    "\t\txml        the XML document (default)\n"
    "\t\tjson       the XML document's content as JSON\n"
    "\t\tflipper    Flipper Zero .ir files, one per remote (-o names a "
    "folder)\n"
    "\t\tirdb       IR database CSV files, one per remote (-o names a "
    "folder)\n"
    "\t\tbroadlink  Broadlink base64 packets as JSON\n"
    "\t\thtml       an HTML report with the codes' waveforms\n";
// Holds two version numbers, tavrel's own and that of LIRC; a change of either has to be made here
// as well.
const char* const kVersion = "tavrel 0.1.2 using LIRC version 0.9.0.\n";

}  // namespace

TEST(CommandLine, Help) {
  for (const char* opt : {"-h", "--help"}) {
    tt::Run run = tt::tavrel({opt});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kUsage);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLine, Version) {
  for (const char* opt : {"-v", "--version"}) {
    tt::Run run = tt::tavrel({opt});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kVersion);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLine, HelpAndVersionActWhenParsed) {
  // Later options are not looked at and no file is read.
  tt::Run run = tt::tavrel({"-v", "-h", "--bogus", "no-such-file.conf"});
  // Status 0 shows that --bogus was not reached: given alone, it ends the run with 1.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kVersion);
  EXPECT_EQ(run.err, "");
  run = tt::tavrel({"-h", "-v"});
  // The whole comparison also rules out a version line after the help, which -v would add if it
  // were still acted on.
  EXPECT_EQ(run.out, kUsage);
}

TEST(CommandLine, BadOptionPrintsTheFirstUsageLine) {
  // Covers unknown options, long and short, options that lack their argument, and --help given one
  // it does not take. The vector type is spelled out because auto cannot be deduced from nested
  // braces.
  for (auto args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"-x"}, {"-o"}, {"-r"}, {"--output"}, {"--help=1"}}) {
    tt::Run run = tt::tavrel(args);
    EXPECT_EQ(run.status, 1) << args[0];
    // The usage line goes to standard output although the run fails, and standard error stays
    // empty.
    EXPECT_EQ(run.out, kUsageLine) << args[0];
    EXPECT_EQ(run.err, "") << args[0];
  }
}

TEST(CommandLine, TwoPositionalArguments) {
  tt::Run run = tt::tavrel({"a.conf", "b.conf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tavrel: invalid argument count\n");
  // A debug level given as a separate word is a positional argument.
  run = tt::tavrel({"-d", "3", "a.conf"});
  EXPECT_EQ(run.status, 1);
  // Searched for and not compared whole, since -d alone already sets level 1, which puts more
  // messages on standard error. The two positional arguments are 3 and a.conf.
  EXPECT_NE(run.err.find("tavrel: invalid argument count\n"),
            std::string::npos);
}

TEST(CommandLine, ConfigFileCannotBeOpened) {
  tt::Run run = tt::tavrel({"/no/such/dir/remote.conf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "could not open config file '/no/such/dir/remote.conf'\n");
}

TEST(CommandLine, DefaultConfigFileIsReadFromTheWorkingDirectory) {
  tt::TempDir dir;
  // The folder is new and holds no lircd.conf, so the run must fail, and the message shows which
  // name was tried.
  tt::Run run = tt::tavrel({}, tt::in_dir(dir.path()));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "could not open config file 'lircd.conf'\n");
}

TEST(CommandLine, ParseFailureIsTheOnlyLineAtLevelZero) {
  tt::TempDir dir;
  tt::Run run =
      tt::tavrel({"-o", dir / "out.xml", tt::fixture("bad.lircd.conf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "parsing of config file failed\n");
  // A configuration that fails to parse must not leave an output file behind, not even an empty
  // one.
  EXPECT_FALSE(tt::exists(dir / "out.xml"));
  run = tt::tavrel({"-d0", tt::fixture("bad.lircd.conf")});
  EXPECT_EQ(run.err, "parsing of config file failed\n");
}

TEST(CommandLine, NoRemoteEndsBeforeTheOutputIsCreated) {
  tt::TempDir dir;
  for (const char* name : {"empty.lircd.conf", "comments-only.lircd.conf"}) {
    std::string conf = dir / name;
    // The first letter picks the content: empty.lircd.conf gets no bytes, the other a comment and
    // a blank line. Neither is a parse error, hence a message other than the one for
    // bad.lircd.conf.
    tt::write_file(conf, name[0] == 'e' ? "" : "# only a comment\n\n");
    tt::Run run = tt::tavrel({conf}, tt::in_dir(dir.path()));
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "config file contains no valid remote control definition\n");
  }
  EXPECT_FALSE(tt::exists(dir / "empty.xml"));
  EXPECT_FALSE(tt::exists(dir / "comments-only.lircd.xml"));
}

TEST(CommandLine, OutputCannotBeOpened) {
  // The configuration is a good one, so the run gets past reading it and fails only on the output,
  // whose folder does not exist.
  tt::Run run = tt::tavrel(
      {"-o", "/no/such/dir/out.xml", tt::example("nec-tv.lircd.conf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Cannot open /no/such/dir/out.xml for writing, exiting.\n");
}

TEST(CommandLine, NormalEnd) {
  tt::TempDir dir;
  tt::Run run =
      tt::tavrel({"-o", dir / "tv.xml", tt::example("nec-tv.lircd.conf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // The success message goes to standard error, which keeps standard output free for a document
  // written there with -o -.
  EXPECT_EQ(run.err,
            "XML export " + (dir / "tv.xml") + " successfully created.\n");
  EXPECT_TRUE(tt::exists(dir / "tv.xml"));
}

TEST(CommandLine, SettingsEcho) {
  tt::TempDir dir;
  std::string conf = tt::example("rc5-amp.lircd.conf");
  tt::Run run =
      tt::tavrel({"-d", "-o", dir / "a.xml", "-r", "Corvin_AR-60", conf});
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test: the echo must
  // come before everything else, while the messages that follow it stay open.
  EXPECT_EQ(run.err.rfind("debug = 1\n"
                          "outputfilename = " +
                              (dir / "a.xml") +
                              "\n"
                              "configfile = " +
                              conf +
                              "\n"
                              "selected_remote = Corvin_AR-60\n",
                          0),
            0u)
      << run.err;
  // The leading newline ties the text to the start of a line; the echo before it guarantees that
  // there is one.
  EXPECT_NE(run.err.find("\nconfig file read\n"), std::string::npos);

  run = tt::tavrel({"--debug=2", conf}, tt::in_dir(dir.path()));
  // Options that were not given are echoed as (null), and the level given with --debug= appears as
  // its number.
  EXPECT_EQ(run.err.rfind("debug = 2\n"
                          "outputfilename = (null)\n"
                          "configfile = " +
                              conf +
                              "\n"
                              "selected_remote = (null)\n",
                          0),
            0u)
      << run.err;

  // An attached 0 is level 0: no echo at all.
  run = tt::tavrel({"-d0", "-o", dir / "b.xml", conf});
  // Comparing the whole stream proves the echo absent, where a search would have to name each of
  // its lines.
  EXPECT_EQ(run.err,
            "XML export " + (dir / "b.xml") + " successfully created.\n");
}

TEST(CommandLine, LibraryMessagesFollowTheDebugLevel) {
  std::string bad = tt::fixture("bad.lircd.conf");
  // Level 1 shows the library's errors, with no prefix of its own.
  tt::Run run = tt::tavrel({"-d1", bad});
  EXPECT_EQ(run.status, 1);
  // The line number is left out of the text searched for, so editing the fixture does not break
  // the test.
  EXPECT_NE(run.err.find("\nerror in configfile line "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("\nreading of file '" + bad + "' failed\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
  std::string tail = "parsing of config file failed\n";
  // Compares just the end of the stream: tavrel's own message has to follow all those of the
  // library.
  EXPECT_EQ(run.err.substr(run.err.size() - tail.size()), tail);

  // The per-duration messages need level 3.
  tt::TempDir dir;
  std::string conf = tt::example("nec-tv.lircd.conf");
  run = tt::tavrel({"-d2", "-o", dir / "x.xml", conf});
  EXPECT_EQ(run.status, 0);
  // The same configuration is run at levels 2 and 3, so the level alone accounts for the message
  // being absent here and present below.
  EXPECT_EQ(run.err.find("adding to transmit buffer"), std::string::npos);
  run = tt::tavrel({"-d3", "-o", dir / "x.xml", conf});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("\nadding to transmit buffer: 9000\n"),
            std::string::npos);
  // Level 0: nothing but the success message.
  run = tt::tavrel({"-o", dir / "x.xml", conf});
  EXPECT_EQ(run.err,
            "XML export " + (dir / "x.xml") + " successfully created.\n");
}

TEST(CommandLine, LibraryLogChannelsFromTheEnvironment) {
  // LIRC_LOGCHANNEL sets the channels the library logs on, as the library
  // reads it: with none, its errors go unsaid, so that a file it rejects
  // reads as one without remotes; with the parser's channel they count.
  std::string bad = tt::fixture("bad.lircd.conf");
  std::string no_remote =
      "config file contains no valid remote control definition\n";
  // All three values must act as no channel at all. 0x4 is thus not taken as 4, which the second
  // loop shows to be enough for the errors to count.
  for (const char* channels : {"0", "0x4", "junk"}) {
    tt::Run run =
        tt::tavrel({bad}, tt::in_dir("", {{"LIRC_LOGCHANNEL", channels}}));
    EXPECT_EQ(run.status, 1) << channels;
    // The status is 1 in both loops, so only the message tells an unnoticed parse error from a
    // reported one.
    EXPECT_EQ(run.err, no_remote) << channels;
  }
  // The value is a set of bits: 4 is a single one, and 255 includes it (255 = 128 + 64 + 32 + 16 +
  // 8 + 4 + 2 + 1), so both give the same result.
  for (const char* channels : {"255", "4"}) {
    tt::Run run =
        tt::tavrel({bad}, tt::in_dir("", {{"LIRC_LOGCHANNEL", channels}}));
    EXPECT_EQ(run.status, 1) << channels;
    EXPECT_EQ(run.err, "parsing of config file failed\n") << channels;
  }
}

TEST(CommandLine, UnknownSudoUser) {
  // The LIRC library, run by root, looks up SUDO_USER when it opens its
  // log; an unknown name must not end the run.
  tt::TempDir dir;
  // The variable is set whoever runs the test, but the lookup happens only for root; under another
  // user the test passes without reaching it.
  tt::RunOptions opts =
      tt::in_dir(dir.path(), {{"SUDO_USER", "no-such-user-x9"}});
  tt::Run run =
      tt::tavrel({"-o", "-", tt::example("rc5-amp.lircd.conf")}, opts);
  EXPECT_EQ(run.status, 0);
  // The message names the output as it was given, here -. The whole comparison also means that no
  // complaint about the unknown user may appear.
  EXPECT_EQ(run.err, "XML export - successfully created.\n");
}
