/*
 * Runs programs as child processes and hands back their exit status and output, with helpers
 * around that for files, temporary directories and comparing documents. The tavrel, shell and
 * xmllint runs go through run_captured, which sends the streams to files in a TempDir owned by the
 * caller and reads them once the child has ended. The directory therefore has to live until
 * run_captured returns; the Run it gives back holds its own strings and does not depend on it.
 */
#include "tool_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tt {

namespace {

// Runs argv with stdout and stderr sent to files in dir; stdin is empty.
Run run_captured(const std::string& program,
                 const std::vector<std::string>& args, const RunOptions& opts,
                 const TempDir& dir) {
  // Files instead of pipes let the parent wait first and read afterwards: a child with much output
  // cannot block on a full pipe.
  std::string out_path = dir / "stdout", err_path = dir / "stderr";
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings in words, so words must not change from here on; execv also
  // needs the null pointer at the end.
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    // Opened before chdir, so a relative stdout_path counts from the test's directory and not from
    // opts.cwd.
    const std::string& to =
        opts.stdout_path.empty() ? out_path : opts.stdout_path;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and stream buffers copied from the test process, which would
    // otherwise run or be written twice.
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0), dup2(out, 1), dup2(err, 2);
    if (!opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0) _exit(127);
    // A value inherited from the user's environment would change the output path. It is removed
    // before opts.env is applied, so a test can still set it.
    unsetenv("LIRC_XML_EXPORTDIR");
    // An empty string sets the variable to empty, which is not the same as nullopt, which removes
    // it.
    for (const auto& [name, value] : opts.env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // execv does not search PATH, so program has to be a path. It returns only on failure, which
    // then shows as status 127.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Run run;
  // A child ended by a signal gives -1, which no exit status can be.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  // When stdout_path is set this file was never made, and run.out is empty.
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  return run;
}

}  // namespace

RunOptions in_dir(
    const std::string& cwd,
    const std::map<std::string, std::optional<std::string>>& env) {
  RunOptions opts;
  opts.cwd = cwd;
  opts.env = env;
  return opts;
}

Run tavrel(const std::vector<std::string>& args, const RunOptions& opts) {
  TempDir streams;
  return run_captured(TAVREL_BIN, args, opts, streams);
}

Run shell(const std::string& script, const std::vector<std::string>& args,
          const RunOptions& opts) {
  TempDir streams;
  RunOptions with_t = opts;
  // Replaces a T given by the caller, in the copy of the options.
  with_t.env["T"] = std::string(TAVREL_BIN);
  // bash takes the word after the script as $0, so args begin at $1.
  std::vector<std::string> words = {"-c", script, "bash"};
  words.insert(words.end(), args.begin(), args.end());
  return run_captured("/bin/bash", words, with_t, streams);
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both lead to /tmp. mkdtemp writes the final name over the six X,
  // so path_ is set after it.
  std::string templ =
      std::string(base && *base ? base : "/tmp") + "/tavrel-test-XXXXXX";
  if (mkdtemp(&templ[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as empty text, without an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

namespace {

// Replaces the value of the first attribute `name` in text.
void replace_value(std::string& text, const std::string& name,
                   const std::string& value) {
  // The space before the name and the quote after it keep a longer attribute name that contains
  // this one from matching.
  std::string key = " " + name + "=\"";
  size_t start = text.find(key);
  if (start == std::string::npos) return;
  start += key.size();
  size_t end = text.find('"', start);
  if (end != std::string::npos) text.replace(start, end - start, value);
}

}  // namespace

std::string masked(const std::string& document) {
  std::string s = document;
  replace_value(s, "creation-date", "DATE");
  replace_value(s, "creator", "CREATOR");
  return s;
}

std::vector<std::string> lines_without_decodings(const std::string& document) {
  std::vector<std::string> result;
  for (const std::string& line : lines(masked(document)))
    if (line.rfind("      <decoding ", 0) != 0) result.push_back(line);
  return result;
}

std::string example(const std::string& name) {
  return std::string(TAVREL_EXAMPLES) + "/" + name;
}

std::string fixture(const std::string& name) {
  return std::string(TAVREL_FIXTURES) + "/" + name;
}

bool well_formed(const std::string& document, bool* available) {
  std::string xmllint = XMLLINT_PROGRAM;
  *available = !xmllint.empty() && access(xmllint.c_str(), X_OK) == 0;
  // False with *available false means the document was not judged, so callers must look at both.
  if (!*available) return false;
  TempDir dir;
  write_file(dir / "doc.xml", document);
  TempDir streams;
  Run run = run_captured(xmllint, {"--noout", dir / "doc.xml"}, {}, streams);
  return run.status == 0 && run.err.empty();
}

void expect_parse_failure(const std::string& config_text) {
  TempDir dir;
  write_file(dir / "in.lircd.conf", config_text);
  Run run = tavrel({"-o", dir / "out.xml", dir / "in.lircd.conf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "parsing of config file failed\n");
  EXPECT_FALSE(exists(dir / "out.xml"));
}

}  // namespace tt
