// SPDX-License-Identifier: GPL-2.0-or-later
// End-to-end acceptance: every fixture remote of fixtures/ is converted by
// the tavrel binary, and each code's decoding elements are compared with
// expected/<fixture>.txt, one test per code.  A second test per fixture
// checks that the document is well-formed and holds exactly the expected
// codes.
//
// Expected file format (written by gen_fixtures.py):
//   code <remote> <code>                 starts a code
//   known-failure <reason>               optional: the code is skipped
//   protocol|device|subdevice|obc|hex0|hex1|hex2|hex3|misc
//                                        one line per decoding, in order
// Lines starting with '#' and empty lines are ignored.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kTavrel = ACCEPT_TAVREL;
const std::string kDir = ACCEPT_DIR;
const std::string kXmllint = ACCEPT_XMLLINT;

struct Case {
  std::string fixture;  // file name without .lircd.conf
  std::string remote;
  std::string code;
  std::vector<std::string> expected;  // decodings, "a|b|...|misc"
  std::string known_failure;          // reason, empty when none
};

std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  const std::string dir = kDir + "/expected";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0) {
        names.push_back(n.substr(0, n.size() - 4));
      }
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<Case> load_cases(const std::string& fixture) {
  std::vector<Case> cases;
  std::ifstream in(kDir + "/expected/" + fixture + ".txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("code ", 0) == 0) {
      std::istringstream words(line.substr(5));
      Case c;
      c.fixture = fixture;
      words >> c.remote >> c.code;
      cases.push_back(c);
    } else if (cases.empty()) {
      continue;  // malformed: a decoding before any code line
    } else if (line.rfind("known-failure ", 0) == 0) {
      cases.back().known_failure = line.substr(14);
    } else {
      cases.back().expected.push_back(line);
    }
  }
  return cases;
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const std::string& f : fixture_names()) {
    for (Case& c : load_cases(f)) cases.push_back(std::move(c));
  }
  return cases;
}

struct Conversion {
  int status = -1;
  std::string document;
};

// Runs tavrel on a fixture, writing the document to standard output.
Conversion convert(const std::string& fixture) {
  static std::map<std::string, Conversion> done;
  auto found = done.find(fixture);
  if (found != done.end()) return found->second;
  Conversion conv;
  std::string cmd = "'" + kTavrel + "' -o - '" + kDir + "/fixtures/" + fixture +
                    ".lircd.conf' 2>/dev/null";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) conv.document.append(buf, n);
    int st = pclose(p);
    conv.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  done[fixture] = conv;
  return conv;
}

std::string unescape(const std::string& s) {
  static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'},
                                                           {"&lt;", '<'},
                                                           {"&gt;", '>'},
                                                           {"&quot;", '"'},
                                                           {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [entity, ch] : kEntities) {
        size_t len = std::char_traits<char>::length(entity);
        if (s.compare(i, len, entity) == 0) {
          out += ch;
          i += len;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += s[i++];
  }
  return out;
}

// The value of attribute `name` in an element line, unescaped; the
// attribute must be preceded by a space so that "hex0" does not match
// inside another name.
std::string attribute(const std::string& line, const std::string& name) {
  std::string key = " " + name + "=\"";
  size_t at = line.find(key);
  if (at == std::string::npos) return "<missing " + name + ">";
  at += key.size();
  size_t end = line.find('"', at);
  return unescape(line.substr(at, end - at));
}

// Decodings by (remote, code), each as "protocol|device|...|misc"; a code
// that was not rendered shows the single entry "failedcode".
using Decodings =
    std::map<std::pair<std::string, std::string>, std::vector<std::string>>;

Decodings parse(const std::string& document) {
  Decodings result;
  std::istringstream in(document);
  std::string line, remote, code;
  static const char* kFields[] = {"protocol", "device", "subdevice",
                                  "obc",      "hex0",   "hex1",
                                  "hex2",     "hex3",   "misc"};
  while (std::getline(in, line)) {
    if (line.find("<remote ") != std::string::npos) {
      remote = attribute(line, "name");
    } else if (line.find("<code ") != std::string::npos) {
      code = attribute(line, "name");
      result[{remote, code}];
    } else if (line.find("<failedcode ") != std::string::npos) {
      result[{remote, attribute(line, "name")}] = {"failedcode"};
    } else if (line.find("<decoding ") != std::string::npos) {
      std::string d;
      for (const char* f : kFields) {
        if (!d.empty()) d += '|';
        d += attribute(line, f);
      }
      result[{remote, code}].push_back(d);
    }
  }
  return result;
}

std::string listing(const std::vector<std::string>& decodings) {
  if (decodings.empty()) return "  (no decoding)\n";
  std::string s;
  for (const std::string& d : decodings) s += "  " + d + "\n";
  return s;
}

std::string test_name(const std::string& a, const std::string& b,
                      const std::string& c) {
  std::string s = a + "_" + b + "_" + c;
  for (char& ch : s) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return s;
}

class AcceptanceCase : public ::testing::TestWithParam<Case> {};

TEST_P(AcceptanceCase, Decodings) {
  const Case& c = GetParam();
  Conversion conv = convert(c.fixture);
  ASSERT_EQ(conv.status, 0) << "tavrel failed on " << c.fixture;
  Decodings all = parse(conv.document);
  auto found = all.find({c.remote, c.code});
  ASSERT_NE(found, all.end())
      << c.remote << "/" << c.code << " is not in the document";
  const std::vector<std::string>& got = found->second;
  if (!c.known_failure.empty()) {
    GTEST_SKIP() << "known failure: " << c.known_failure
                 << (got == c.expected ? " (now passes: remove the mark)" : "")
                 << "\nexpected:\n"
                 << listing(c.expected) << "got:\n"
                 << listing(got);
  }
  EXPECT_EQ(got, c.expected)
      << c.fixture << ": " << c.remote << "/" << c.code << "\nexpected:\n"
      << listing(c.expected) << "got:\n"
      << listing(got);
}

INSTANTIATE_TEST_SUITE_P(Families, AcceptanceCase,
                         ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return test_name(info.param.fixture,
                                            info.param.remote, info.param.code);
                         });

class AcceptanceDocument : public ::testing::TestWithParam<std::string> {};

// The document is well-formed XML and lists exactly the expected codes.
TEST_P(AcceptanceDocument, WellFormedWithEveryCode) {
  const std::string& fixture = GetParam();
  Conversion conv = convert(fixture);
  ASSERT_EQ(conv.status, 0) << "tavrel failed on " << fixture;

  std::set<std::pair<std::string, std::string>> expected;
  for (const Case& c : load_cases(fixture)) expected.insert({c.remote, c.code});
  std::set<std::pair<std::string, std::string>> got;
  for (const auto& entry : parse(conv.document)) got.insert(entry.first);
  EXPECT_EQ(got, expected);

  if (kXmllint.empty() || access(kXmllint.c_str(), X_OK) != 0) {
    GTEST_SKIP() << "xmllint is not installed";
  }
  char path[] = "/tmp/tavrel-acceptance-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, conv.document.data(), conv.document.size()),
            static_cast<ssize_t>(conv.document.size()));
  close(fd);
  std::string cmd = "'" + kXmllint + "' --noout '" + path + "'";
  int st = std::system(cmd.c_str());
  unlink(path);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0)
      << "xmllint rejects the document of " << fixture;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AcceptanceDocument,
                         ::testing::ValuesIn(fixture_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           return test_name(i.param, "", "");
                         });

}  // namespace
