// corpus_check: converts one LIRC configuration with tavrel and compares
// the run with what the LIRC library itself gives for that file: exit
// status, standard error, a well-formed document, the remotes and their
// code and failedcode elements in order with name, codeno and length, and
// every ccf line word for word. It also fails a run that takes too long.
//
// Usage: corpus_check --tavrel PATH [--xmllint PATH [--schema XSD]] [--max-seconds S]
//                     CONF [-r REMOTE] [-dLEVEL]
// REMOTE may hold \xHH escapes for bytes a command line cannot carry
// well. With -dLEVEL, standard error must end with the run's messages.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "document.h"
#include "oracle.h"

namespace {

// main turns the command line into Options and hands it to check, whose return value becomes the
// exit code: 0 without mismatches, 1 with some, 2 when setup fails. check gets the expected result
// from corpus::expect_conversion, then has run start tavrel in a child process with its output
// caught in files of a temporary directory. The document goes through xmllint when one is given,
// then through corpus::read_document, and compare_codes sets each remote against its expectation.
// Mismatches collect in one Report and do not stop the comparison.
struct Options {
  std::string tavrel, xmllint, schema, conf;
  std::optional<std::string> remote;
  std::string debug;  // a -d option for tavrel, when given
  // Soft limit: a run over it counts as a mismatch but goes on. check has it killed only after
  // four times this value plus ten seconds, so the default of 10 gives 50.
  double max_seconds = 10;
};

struct Run {
  int status = -1;  // exit status; -1 when killed by a signal or timed out
  bool timed_out = false;
  double seconds = 0;
  std::string out, err;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a program with empty standard input and both output streams in
// files of dir; a run that outlasts limit seconds is killed.
Run run(const std::vector<std::string>& words, const std::string& dir,
        double limit) {
  std::string out_path = dir + "/stdout", err_path = dir + "/stderr";
  // execv wants writable character pointers, so argv points into this copy of the words, which
  // must stay unchanged until the child has started.
  std::vector<std::string> w = words;
  std::vector<char*> argv;
  for (std::string& s : w) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    // Opening empties the files, so a later run in the same dir reuses the names; check does this
    // for xmllint once tavrel's output is in memory.
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0), dup2(out, 1), dup2(err, 2);
    execv(argv[0], argv.data());
    // Reached only when execv fails; the parent then sees status 127. _exit skips the exit
    // handlers and stdio buffers copied from the parent, which would otherwise run and flush
    // twice.
    _exit(127);
  }
  Run r;
  int wstatus = 0;
  for (;;) {
    // Polling without blocking lets the loop watch the time. The clock is read after the poll, so
    // a finished run may be counted one 5 ms sleep too long.
    pid_t done = waitpid(pid, &wstatus, WNOHANG);
    r.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    // Tested before the limit, so a child that has already ended is not marked as timed out.
    if (done == pid) break;
    if (r.seconds > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!r.timed_out && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  return r;
}

std::string unescape_arg(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The escape needs two characters after the x, hence i + 3. For \xe9, stoi gives 0xE9, one
    // byte is added, and i moves by 3 here and 1 in the loop, past all four characters.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A text for a message: printable ASCII as it is, other bytes escaped.
std::string shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    char buf[8];
    // The backslash is escaped too, as \x5c, so a shown name is unambiguous and can be given to
    // -r, where unescape_arg undoes it.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

std::string codeno_of(uint64_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%016X", static_cast<unsigned>(value));
  return buf;
}

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Where a ccf text first differs from the expected one.
std::string first_difference(const std::string& got,
                             const std::string& expected) {
  // Words count from 0, so index 1 of a ccf text is the frequency word. When one text runs out
  // first, its side shows (end).
  std::vector<std::string> g = words_of(got), e = words_of(expected);
  size_t i = 0;
  while (i < g.size() && i < e.size() && g[i] == e[i]) ++i;
  auto word = [](const std::vector<std::string>& w, size_t k) {
    return k < w.size() ? w[k] : std::string("(end)");
  };
  std::string s = "differs at word " + std::to_string(i) + ": got " +
                  word(g, i) + ", expected " + word(e, i) + " (" +
                  std::to_string(g.size()) + " words, expected " +
                  std::to_string(e.size()) + ")";
  if (got == expected) s = "differs in spacing";
  return s + "\n  got      " + got.substr(0, 300) + "\n  expected " +
         expected.substr(0, 300);
}

// Counts each mismatch but prints only the first 40. The destructor tells how many were held back:
// after 43 failures it reports 3 more.
class Report {
 public:
  void fail(const std::string& what) {
    if (++failures_ <= kShown) std::printf("MISMATCH %s\n", what.c_str());
  }
  int failures() const { return failures_; }
  ~Report() {
    if (failures_ > kShown)
      std::printf("... and %d more mismatches\n", failures_ - kShown);
  }

 private:
  static constexpr int kShown = 40;
  int failures_ = 0;
};

// Codes are paired by position, not by name, so one code missing in the middle can make those
// after it mismatch as well. The shorter list sets how far the pairs go.
void compare_codes(const corpus::ExpectedRemote& er,
                   const corpus::DocRemote& dr, Report& report) {
  std::string where = "remote '" + shown(er.name) + "'";
  if (er.codes.size() != dr.codes.size())
    report.fail(where + ": " + std::to_string(dr.codes.size()) +
                " code elements, LIRC has " + std::to_string(er.codes.size()));
  size_t n = std::min(er.codes.size(), dr.codes.size());
  for (size_t i = 0; i < n; ++i) {
    const corpus::ExpectedCode& e = er.codes[i];
    const corpus::DocCode& d = dr.codes[i];
    std::string at = where + " code #" + std::to_string(i) + " '" +
                     shown(e.name) + "' (line " + std::to_string(d.line) + ")";
    if (d.name != corpus::xml_text_of(e.name))
      report.fail(at + ": name reads '" + shown(d.name) + "'");
    if (d.codeno != codeno_of(e.value))
      report.fail(at + ": codeno " + d.codeno + ", expected " +
                  codeno_of(e.value));
    // There is no expected rendering to compare with, so this counts as a mismatch whatever the
    // document holds.
    if (e.library_crash) {
      report.fail(at + ": the LIRC library crashes rendering this code");
      continue;
    }
    // Length belongs only to refused codes and ccf only to rendered ones, so the checks below need
    // both sides to agree on the kind first.
    if (d.rendered != e.rendered) {
      report.fail(at + (e.rendered ? ": failedcode, LIRC renders it"
                                   : ": code element, LIRC refuses it"));
      continue;
    }
    if (!e.rendered && d.length != std::to_string(e.length))
      report.fail(at + ": length " + d.length + ", expected " +
                  std::to_string(e.length));
    // The count is tested first because d.ccf[0] below needs an element to exist.
    if (e.rendered && d.ccf.size() != 1)
      report.fail(at + ": " + std::to_string(d.ccf.size()) +
                  " ccf elements instead of one");
    else if (e.rendered && d.ccf[0] != e.ccf)
      report.fail(at + ": ccf " + first_difference(d.ccf[0], e.ccf));
  }
}

int check(const Options& o) {
  corpus::Expected e = corpus::expect_conversion(o.conf, o.remote);

  const char* tmp = std::getenv("TMPDIR");
  std::string dir_templ =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/corpus-check-XXXXXX";
  // mkdtemp replaces the X characters in the string itself, so dir_templ names the real directory
  // only after this call.
  if (mkdtemp(&dir_templ[0]) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  std::string dir = dir_templ;
  std::vector<std::string> words = {o.tavrel, "-o", "-"};
  if (o.remote) words.insert(words.end(), {"-r", *o.remote});
  if (!o.debug.empty()) words.push_back(o.debug);
  words.push_back(o.conf);
  // Generous hard limit, so that a slow run is reported with its time.
  Run r = run(words, dir, o.max_seconds * 4 + 10);

  Report report;
  for (const std::string& note : e.notes)
    std::printf("NOTE %s\n", note.c_str());
  if (r.timed_out) report.fail("tavrel did not finish");
  // A killed run fails here too, and again on its status of -1, so one timeout gives several
  // mismatches.
  if (r.seconds > o.max_seconds)
    report.fail("tavrel took " + std::to_string(r.seconds) + " s, limit " +
                std::to_string(o.max_seconds) + " s");
  if (r.status != e.status)
    report.fail("exit status " + std::to_string(r.status) + ", expected " +
                std::to_string(e.status));
  // With a debug level the library's and the driver's messages come first;
  // the run's own messages still end standard error.
  bool err_ok = o.debug.empty() ? r.err == e.err
                                : r.err.size() >= e.err.size() &&
                                      r.err.compare(r.err.size() - e.err.size(),
                                                    e.err.size(), e.err) == 0;
  if (!err_ok) report.fail("standard error:\n" + r.err + "expected:\n" + e.err);

  size_t codes = 0, rendered = 0;
  // The expected status decides, not the actual one, so when success was expected the output of a
  // failed run is still read and compared.
  if (e.status != 0) {
    if (!r.out.empty()) report.fail("a failed run wrote a document");
  } else {
    if (!o.xmllint.empty()) {
      // The temporary stream closes the file at the end of this statement, before xmllint opens
      // it.
      std::ofstream(dir + "/doc.xml", std::ios::binary) << r.out;
      Run lint = run({o.xmllint, "--noout", dir + "/doc.xml"}, dir, 60);
      if (lint.status != 0 || !lint.err.empty())
        report.fail("the document is not well-formed:\n" + lint.err);
      if (!o.schema.empty()) {
        Run valid = run({o.xmllint, "--noout", "--schema", o.schema,
                         dir + "/doc.xml"},
                        dir, 60);
        // Only the status counts here, since xmllint also writes to standard error when a document
        // validates.
        if (valid.status != 0)
          report.fail("the document does not validate:\n" + valid.err);
      }
    }
    corpus::Document doc = corpus::read_document(r.out);
    for (const std::string& p : doc.problems) report.fail("document " + p);
    if (doc.remotes.size() != e.remotes.size())
      report.fail(std::to_string(doc.remotes.size()) +
                  " remote elements, LIRC has " +
                  std::to_string(e.remotes.size()));
    for (size_t i = 0; i < std::min(doc.remotes.size(), e.remotes.size());
         ++i) {
      if (doc.remotes[i].name != corpus::xml_text_of(e.remotes[i].name))
        report.fail("remote #" + std::to_string(i) + " is named '" +
                    shown(doc.remotes[i].name) + "', expected '" +
                    shown(e.remotes[i].name) + "'");
      compare_codes(e.remotes[i], doc.remotes[i], report);
    }
  }
  for (const corpus::ExpectedRemote& er : e.remotes)
    for (const corpus::ExpectedCode& c : er.codes) {
      ++codes;
      rendered += c.rendered;
    }
  std::printf("%s: status %d, %zu remotes, %zu codes (%zu rendered), %.2f s\n",
              o.conf.c_str(), e.status, e.remotes.size(), codes, rendered,
              r.seconds);
  // With an error code passed in, remove_all does not throw on a failed clean-up, and the result
  // of the check stands.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // The result is computed before report is destroyed, so the number of held-back mismatches is
  // printed after the summary line.
  return report.failures() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that needs a value but stands last matches none of the branches below and ends as
    // an unexpected argument.
    bool more = i + 1 < argc;
    if (a == "--tavrel" && more) {
      o.tavrel = argv[++i];
    } else if (a == "--xmllint" && more) {
      o.xmllint = argv[++i];
    } else if (a == "--schema" && more) {
      o.schema = argv[++i];
    } else if (a == "--max-seconds" && more) {
      o.max_seconds = std::atof(argv[++i]);
    } else if (a == "-r" && more) {
      o.remote = unescape_arg(argv[++i]);
    } else if (a.rfind("-d", 0) == 0) {
      o.debug = a;
    } else if (o.conf.empty() && a.rfind("-", 0) != 0) {
      o.conf = a;
    } else {
      std::fprintf(stderr, "corpus_check: unexpected argument '%s'\n",
                   a.c_str());
      return 2;
    }
  }
  if (o.tavrel.empty() || o.conf.empty()) {
    std::fprintf(stderr,
                 "Usage: corpus_check --tavrel PATH [--xmllint PATH [--schema XSD]] "
                 "[--max-seconds S] CONF [-r REMOTE] [-dLEVEL]\n");
    return 2;
  }
  return check(o);
}
