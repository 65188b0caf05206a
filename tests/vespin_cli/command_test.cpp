// SPDX-License-Identifier: GPL-2.0-or-later
// The vespin binary: options, inputs from files and standard input, text
// and JSON output, error lines and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the vespin binary through the shell and compares its output, error lines and exit status
// with exact texts or with chosen parts of them. The Command fixture gives each test a directory
// of its own, where run keeps the three standard streams as files and file puts further inputs.
// The signals come mostly from the data files, above all the Pronto line that necPronto finds,
// whose expected decoding is kNecText. In these tests status 0 goes with success, 1 with input or
// output that failed, and 2 with wrong options.
const std::string kData = std::string(VESPIN_DATA) + "/";
const std::string kNecText = "NEC device=4 obc=8 hex=0xEF misc=\"no repeat\"\n";
// The same as the body of a text block.
const std::string kNecBlockLine = "  " + kNecText;

// The status stays -1 when the shell did not exit normally, so it cannot be mistaken for an exit
// status.
struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Command : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into pattern, so dir_ is set after it. A failed ASSERT in
    // SetUp keeps the test body from running without a directory.
    std::string pattern = ::testing::TempDir() + "vespin_cli_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string file(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // binary is started.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs the binary with shell-quoted arguments and the given input.
  Outcome run(const std::string& args, const std::string& input = "",
              const std::string& output = "") {
    // The names stdin, stdout and stderr in the directory belong to run and are overwritten by the
    // next call; a test's own files need other names.
    std::string in = file("stdin", input);
    std::string out = output.empty() ? dir_ + "/stdout" : output;
    // args goes into the command as it is, so the shell splits it into words and expands patterns
    // such as *.ir. Callers have to quote the paths in it themselves.
    std::string cmd = std::string("'") + VESPIN_BIN + "' " + args + " < '" +
                      in + "' > '" + out + "' 2> '" + dir_ + "/stderr'";
    int raw = std::system(cmd.c_str());
    Outcome r;
    // std::system returns a wait status, from which the exit status has to be taken.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Output sent to a given path is not read back, which matters for a device such as /dev/full;
    // r.out then stays empty.
    if (output.empty()) r.out = slurp(out);
    r.err = slurp(dir_ + "/stderr");
    return r;
  }

  std::string dir_;
};

// Finds the first line of mixed.txt that begins like a learned Pronto code. The line comes without
// its newline, so callers add one where more text follows, and the result is empty when there is
// no such line.
std::string necPronto() {
  std::string text = slurp(kData + "mixed.txt");
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("0000 ", 0) == 0) return line;
  return "";
}

}  // namespace

TEST_F(Command, HelpAndVersion) {
  Outcome r = run("--help");
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 tests just the beginning, so the list of options may change without
  // breaking this test.
  EXPECT_EQ(r.out.rfind("Usage: vespin [OPTION]... [FILE]...\n", 0), 0u);
  EXPECT_NE(r.out.find("--format=FORMAT"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(run("-h").out, r.out);

  r = run("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("vespin ") + VESPIN_VERSION +
                       " using Vespin decoder 2.43.\n");
  EXPECT_EQ(run("-v").out, r.out);
}

TEST_F(Command, UsageErrorsExitWithStatus2) {
  // args is passed to the shell unquoted, so a case may hold several words. message is the first
  // line of the error text; the second, the same for these cases, is added in the comparison.
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--bogus", "vespin: unrecognized option '--bogus'\n"},
      {"-x", "vespin: invalid option -- 'x'\n"},
      {"--format", "vespin: option '--format' requires an argument\n"},
      {"--from=json",
       "vespin: invalid input format 'json' (auto, pronto, mode2, raw, "
       "raw_codes, flipper or broadlink)\n"},
      {"--from", "vespin: option '--from' requires an argument\n"},
      {"--format=json -o out.json",
       "vespin: --output is for the export formats, not for json\n"},
      {"--format=irdb",
       "vespin: irdb writes one file per input into a folder: name the "
       "folder with --output=FOLDER\n"},
      {"--format=irdb -o -",
       "vespin: irdb writes one file per input into a folder: name the "
       "folder with --output=FOLDER\n"},
      {"--freq=-1",
       "vespin: invalid carrier frequency '-1' (0 to 1000000 Hz)\n"},
      {"-c 1000001",
       "vespin: invalid carrier frequency '1000001' (0 to 1000000 Hz)\n"},
      {"--freq=38k",
       "vespin: invalid carrier frequency '38k' (0 to 1000000 Hz)\n"},
  };
  for (const Case& c : cases) {
    // The input holds a signal that can be decoded, so the empty output checked below shows that
    // wrong options stop the program before it prints a result.
    Outcome r = run(c.args, necPronto());
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, std::string(c.message) +
                         "Try 'vespin --help' for more information.\n")
        << c.args;
  }
}

TEST_F(Command, InvalidFormatListsTheOutputAndInputNames) {
  // The newer input shapes are for --from only: "flipper" and "broadlink"
  // given to --format are output formats.
  EXPECT_EQ(run("--format=raw_codes").status, 2);
  Outcome r = run("--format=xml");
  EXPECT_EQ(r.status, 2);
  // The beginning and the end of the message are checked separately, which leaves the output
  // formats listed between them open.
  EXPECT_EQ(r.err.rfind("vespin: invalid format 'xml' (text, lines, json, ", 0),
            0u)
      << r.err;
  EXPECT_NE(r.err.find("broadlink; or auto, pronto, mode2, raw)\n"),
            std::string::npos)
      << r.err;
}

TEST_F(Command, ExportFormatsReadBack) {
  const std::string input = "KEY_POWER " + necPronto() +
                            "\n"
                            "KEY_POWER " +
                            necPronto() +
                            "\n"
                            "500 500\n";
  // Broadlink: the object vespin writes is an input it reads, with the
  // same decodings, repeated names made unique.
  Outcome r = run("--format=broadlink", input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("{\n  \"stdin\": {\n    \"KEY_POWER\": \"JgB", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("\"KEY_POWER (2)\": \"JgB"), std::string::npos);
  EXPECT_NE(r.out.find("\"line 3\": \"Jg"), std::string::npos);
  std::string packets = file("codes.broadlink.json", r.out);
  Outcome back = run("'" + packets + "'");
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.out, "KEY_POWER\n" + kNecBlockLine + "\"KEY_POWER (2)\"\n" +
                          kNecBlockLine + "\"line 3\"\n  no decoding\n");
  // --output names the file.
  EXPECT_EQ(run("-f broadlink -o '" + dir_ + "/out.json'", input).out, "");
  // The same input gives the same bytes whether they go to standard output or to a file.
  EXPECT_EQ(slurp(dir_ + "/out.json"), r.out);
  // irdb: one file per input in the folder, made when missing.
  std::string named = file("tv.txt", input);
  r = run("--format=irdb --output='" + dir_ + "/csv' '" + named + "'");
  EXPECT_EQ(r.status, 0);
  // The file takes its name from tv.txt. The repeated name is kept as it is here, a missing
  // subdevice is written as -1, and the signal without a decoding gets no row.
  EXPECT_EQ(slurp(dir_ + "/csv/tv.csv"),
            "functionname,protocol,device,subdevice,function\n"
            "KEY_POWER,NEC,4,-1,8\n"
            "KEY_POWER,NEC,4,-1,8\n");
}

TEST_F(Command, FlipperFilesReadBack) {
  Outcome r = run("--format=flipper -o '" + dir_ + "/ir'",
                  "KEY_POWER " + necPronto() + "\nKEY_ODD 500 500 700 700\n");
  // ASSERT, because the second run has nothing to read when the first did not write its file.
  ASSERT_EQ(r.status, 0) << r.err;
  // The writer's summary line names this program.
  EXPECT_EQ(r.err, "vespin: flipper: 1 of 2 codes written raw\n");
  // One file for the one input; parsed entries already name their
  // protocol, the raw one is decoded.
  r = run("'" + dir_ + "'/ir/*.ir");
  // The pattern *.ir stands outside the quotes in the command, so the shell expands it while the
  // directory stays protected.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("KEY_ODD\n  no decoding\n"), std::string::npos) << r.out;
}

TEST_F(Command, DecodesStandardInput) {
  // The input ends with a newline here and without one in the run further down; the last line is
  // read either way.
  Outcome r = run("", necPronto() + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "line 1\n" + kNecBlockLine);
  EXPECT_EQ(r.err, "");
  // "-" names standard input as well.
  EXPECT_EQ(run("-s -", necPronto()).out, "<stdin>:1:\n" + kNecBlockLine);
}

TEST_F(Command, EverySignalOfEveryFileInOrder) {
  std::string mixed = kData + "mixed.txt";
  std::string second = file("second.txt", "\n" + necPronto() + "\n");
  // The one-line form of earlier versions stays byte for byte.
  Outcome r = run("--format=lines --source '" + mixed + "' '" + second + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Files appear in the order of the arguments and signals in the order of their lines. A signal
  // without a decoding still gets its line, so the output accounts for it.
  EXPECT_EQ(r.out, mixed + ":2: " + kNecText + mixed +
                       ":4: NEC1 device=4 obc=8 hex=0xEF\n" + mixed +
                       ":6: " + kNecText + mixed +
                       ":9: RC5 device=5 obc=53 hex=0x28,0x29,0x2A "
                       "misc=\"no repeat: T=0\"\n" +
                       mixed + ":31: no decoding\n" + second +
                       ":2: " + kNecText);
}

TEST_F(Command, UnreadableLinesAreErrorsWithTheirLine) {
  std::string path = kData + "errors.txt";
  // The error lines are the same for both output forms below, since they go to standard error
  // apart from the results.
  const std::string err = "vespin: " + path + ":2: zero duration '0'\n" +
                          "vespin: " + path +
                          ":3: odd number of Pronto words (73)\n";
  Outcome r = run("'" + path + "'");
  EXPECT_EQ(r.status, 1);
  // The readable signals are still decoded, the others say why not.
  EXPECT_EQ(r.out, "line 1\n" + kNecBlockLine +
                       "line 2\n  unreadable: zero duration '0'\n"
                       "line 3\n  unreadable: odd number of Pronto words "
                       "(73)\nline 4\n  no decoding\n");
  EXPECT_EQ(r.err, err);
  r = run("--format=lines '" + path + "'");
  EXPECT_EQ(r.status, 1);
  // The one-line form leaves the two unreadable lines out: four signals in the input give two
  // lines, while status and error text stay as before.
  EXPECT_EQ(r.out, kNecText + "no decoding\n");
  EXPECT_EQ(r.err, err);
}

TEST_F(Command, MissingFileAndDirectory) {
  std::string good = file("good.txt", necPronto());
  // The good file comes last, so its output shows that neither the missing file nor the directory
  // ends the run. The status is still 1.
  Outcome r = run("'" + dir_ + "/none.txt' '" + dir_ + "' '" + good + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "line 1\n" + kNecBlockLine);
  EXPECT_EQ(r.err, "vespin: cannot open " + dir_ +
                       "/none.txt: No such file or directory\n" +
                       "vespin: " + dir_ + ": is a directory\n");
}

TEST_F(Command, EmptyInputIsFine) {
  // Having no signal to decode is not an error, so the status is 0 and nothing is printed.
  Outcome r = run("", "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(Command, JsonObjectPerSignal) {
  Outcome r = run("--json -", necPronto() + "\n500 500\n");
  EXPECT_EQ(r.status, 0);
  // The frequency 38029 is that of Pronto word 109, 1000000 / (109 * 0.241246), whereas the raw
  // line has the default of 38000. once counts pulse and space pairs, so the two durations 500 500
  // give 1. The hex value 239 is the 0xEF of the text form, and null marks unused hex places and
  // the missing subdevice.
  EXPECT_EQ(r.out,
            "{\"file\":\"<stdin>\",\"line\":1,\"format\":\"pronto\","
            "\"freq\":38029,\"once\":34,\"repeat\":0,\"decodings\":["
            "{\"protocol\":\"NEC\",\"device\":4,\"subdevice\":null,\"obc\":8,"
            "\"hex\":[239,null,null,null],\"misc\":\"no repeat\","
            "\"error\":\"\"}]}\n"
            "{\"file\":\"<stdin>\",\"line\":2,\"format\":\"raw\","
            "\"freq\":38000,\"once\":1,\"repeat\":0,\"decodings\":[]}\n");
}

// The option -f takes the input names pronto, mode2, raw and auto as well as output formats. With
// -j it therefore selects how the input is read while the output stays JSON.
TEST_F(Command, FormatAndCarrierOptions) {
  // Forced raw: a line that would read as Pronto.
  Outcome r = run("-j -f raw --freq=0", "1000 0500\n");
  EXPECT_EQ(r.status, 0);
  // A carrier of 0 is passed on as 0 and not replaced by the default.
  EXPECT_NE(r.out.find("\"format\":\"raw\",\"freq\":0,"), std::string::npos);
  // --from is the input selection's own name, --format=json the long form
  // of -j.
  EXPECT_EQ(run("--format=json --from=raw --freq=0", "1000 0500\n").out, r.out);
  // Forced mode2: raw timings are not mode2 lines.
  r = run("--format=mode2", "9000 4500\n");
  // The line would be valid as raw timings, so the error shows that the forced format is not given
  // up for one that fits.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vespin: <stdin>:1: malformed mode2 line: expected 'pulse N', "
            "'space N' or 'timeout N'\n");
}

TEST_F(Command, OutputLinesUpWithNamedInput) {
  const std::string input = "KEY_POWER " + necPronto() +
                            "\n"
                            "Power On\n" +
                            necPronto() +
                            "\n"
                            "KEY_BAD: 0000 006D 0001 0000 0156\n"
                            "500 500\n";
  Outcome r = run("", input);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "KEY_POWER\n" + kNecBlockLine + "\"Power On\"\n" +
                       kNecBlockLine +
                       "KEY_BAD\n  unreadable: odd number of Pronto words (5)\n"
                       "line 5\n  no decoding\n");
  EXPECT_EQ(r.err,
            "vespin: <stdin>:4: KEY_BAD: odd number of Pronto words (5)\n");
  // JSON: one object per input signal; the unreadable one says so in a
  // member of its own.
  r = run("--json", input);
  // An unreadable signal sets the status to 1 in JSON output too, though the other signals are
  // still written.
  EXPECT_EQ(r.status, 1);
  std::istringstream lines(r.out);
  std::string line;
  std::vector<std::string> objects;
  while (std::getline(lines, line)) objects.push_back(line);
  // ASSERT, because the checks below index up to objects[3].
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0].rfind(
                "{\"file\":\"<stdin>\",\"line\":1,\"name\":\"KEY_POWER\","
                "\"format\":\"pronto\",",
                0),
            0u);
  EXPECT_EQ(objects[1].rfind("{\"file\":\"<stdin>\",\"line\":3,\"name\":"
                             "\"Power On\",",
                             0),
            0u);
  // Compared as a whole, so that an unreadable signal is known to carry no format and no
  // decodings.
  EXPECT_EQ(objects[2],
            "{\"file\":\"<stdin>\",\"line\":4,\"name\":\"KEY_BAD\","
            "\"unreadable\":\"odd number of Pronto words (5)\"}");
  EXPECT_EQ(objects[3].rfind("{\"file\":\"<stdin>\",\"line\":5,\"format\"", 0),
            0u);
}

// Endless and oversized inputs end quickly with a one-line message under a
// memory cap of 512 MB. Sanitizer builds reserve more address space than
// that and are left out.
TEST_F(Command, EndlessAndOversizedInputsUnderAMemoryCap) {
  if (VESPIN_SANITIZED) GTEST_SKIP() << "sanitizer build";
  // The end of the message shared by three cases, which put the program and input name before it.
  const std::string tooLong =
      ":1: line is longer than 2097152 bytes; the rest of the input is not "
      "read\n";
  struct Case {
    const char* name;
    std::string command;  // its output is the input
    std::string err;
  } cases[] = {
      // A 100 MB line of one-digit durations, and one of a single word.
      {"ShortWords", "yes 1 | head -c 100000000 | tr '\\n' ' '",
       "vespin: <stdin>" + tooLong},
      {"OneWord", "head -c 100000000 /dev/zero | tr '\\0' 1",
       "vespin: <stdin>" + tooLong},
      // No newline ever.
      {"Zeros", "cat /dev/zero", "vespin: <stdin>" + tooLong},
      // Within the line limit, the duration limit stops the reading.
      {"DurationsBeyondTheLimit", "yes 1 | head -c 2000000 | tr '\\n' ' '",
       "vespin: <stdin>:1: signal has more than 100000 durations\n"},
      {"ColumnsBeyondTheLimit", "yes '  500 500' | head -n 60000",
       "vespin: <stdin>:50001: signal has more than 100000 durations\n"},
  };
  for (const Case& c : cases) {
    // ulimit counts in units of 1024 bytes, so 524288 is 512 MB. It comes first in the same shell,
    // so the programs of the pipeline inherit it. The status of a pipeline is that of its last
    // program, here vespin, and an endless writer before it ends once vespin stops reading.
    std::string cmd = "ulimit -v 524288; " + c.command + " | '" + VESPIN_BIN +
                      "' > /dev/null 2> '" + dir_ + "/stderr'";
    // The command stands in double quotes for the outer shell, so it must not contain any itself.
    // The single quotes within reach bash unchanged and protect paths and the arguments of tr
    // there.
    int raw = std::system(("bash -c \"" + cmd + "\"").c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << c.name;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << c.name;
    EXPECT_EQ(slurp(dir_ + "/stderr"), c.err) << c.name;
  }
}

TEST_F(Command, WriteErrorIsReported) {
  // Writing to /dev/full fails as if the disk were full; where the system has no such device there
  // is nothing to test with.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // The input has to hold a signal, because empty input gives no output and so no write that could
  // fail.
  Outcome r = run("", necPronto(), "/dev/full");
  EXPECT_EQ(r.status, 1);
  // Just the beginning is compared, which leaves open what follows it in the message.
  EXPECT_EQ(r.err.rfind("vespin: write error", 0), 0u) << r.err;
}
