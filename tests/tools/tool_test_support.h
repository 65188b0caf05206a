// Helpers for the export driver tests: running the tavrel binary with its
// streams captured, temporary directories, document masking.
#ifndef TAVREL_TESTS_TOOLS_TOOL_TEST_SUPPORT_H
#define TAVREL_TESTS_TOOLS_TOOL_TEST_SUPPORT_H

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tt {

struct Run {
  int status = -1;  // exit status, or -1 when the program did not exit
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::string cwd;  // working directory; empty: the test's own
  // Environment changes: a value sets the variable, nullopt removes it.
  // LIRC_XML_EXPORTDIR is removed unless given here.
  std::map<std::string, std::optional<std::string>> env;
  // Where standard output goes instead of being captured, when set.
  std::string stdout_path;
};

// Options for a run in directory cwd with these environment changes.
RunOptions in_dir(
    const std::string& cwd,
    const std::map<std::string, std::optional<std::string>>& env = {});

// Runs the tavrel binary with these arguments.
Run tavrel(const std::vector<std::string>& args, const RunOptions& opts = {});

// Runs a bash script with $T set to the tavrel binary and $1... to args.
Run shell(const std::string& script, const std::vector<std::string>& args = {},
          const RunOptions& opts = {});

// A directory that is removed with everything in it at the end of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool exists(const std::string& path);

// Runs tavrel on a configuration of this text and expects the parse
// failure: status 1, the one-line message, no document.
void expect_parse_failure(const std::string& config_text);

// The lines of a text, without their newlines.
std::vector<std::string> lines(const std::string& text);

// The document with its creation date and creator replaced by fixed texts
// ("DATE", "CREATOR"), the only parts that change from run to run.
std::string masked(const std::string& document);

// The document's lines without its decoding elements, which belong to the
// decoder's own tests.
std::vector<std::string> lines_without_decodings(const std::string& document);

// Full paths of shipped examples and of test fixtures.
std::string example(const std::string& name);
std::string fixture(const std::string& name);

// Whether xmllint accepts the text as a well-formed document; sets
// *available to false when xmllint is not installed.
bool well_formed(const std::string& document, bool* available);

}  // namespace tt

#endif  // TAVREL_TESTS_TOOLS_TOOL_TEST_SUPPORT_H
