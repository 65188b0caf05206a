// Include loops: the library follows includes to a fixed depth and leaves
// the deeper files out; such a configuration is refused as one the library
// could not read completely.
#include <gtest/gtest.h>

#include <string>

#include "tool_test_support.h"

namespace {

constexpr const char* kLoopError =
    "parsing of config file failed: too many nested includes (does a file "
    "include itself?)\n";

std::string remote(const std::string& name) {
  return "begin remote\n name " + name +
         "\n bits 8\n flags SPACE_ENC\n one 560 1690\n zero 560 560\n"
         " ptrail 560\n gap 40000\n begin codes\n  KEY_1 0x01\n end codes\n"
         "end remote\n";
}

std::string include(const std::string& path) {
  return "include \"" + path + "\"\n";
}

// A chain of count files, each including the next; the last includes none.
void write_chain(const tt::TempDir& dir, int count) {
  for (int k = 0; k < count; ++k) {
    std::string text = remote("r" + std::to_string(k));
    if (k + 1 < count) text += include("f" + std::to_string(k + 1) + ".conf");
    tt::write_file(dir / ("f" + std::to_string(k) + ".conf"), text);
  }
}

}  // namespace

TEST(IncludeLoop, IsRefused) {
  struct Case {
    const char* shape;
    std::string main;   // text of main.conf, $DIR for the folder
    std::string other;  // text of other.conf
  } cases[] = {
      {"itself", remote("a") + include("main.conf"), ""},
      {"itself by absolute path", remote("a") + include("$DIR/main.conf"), ""},
      {"through another file", remote("a") + include("other.conf"),
       remote("b") + include("main.conf")},
  };
  for (const Case& c : cases) {
    tt::TempDir dir;
    auto in_dir = [&](std::string text) {
      for (size_t at; (at = text.find("$DIR")) != std::string::npos;)
        text.replace(at, 4, dir.path());
      return text;
    };
    tt::write_file(dir / "main.conf", in_dir(c.main));
    if (!c.other.empty()) tt::write_file(dir / "other.conf", in_dir(c.other));
    tt::Run run = tt::tavrel({"-o", dir / "out.xml", dir / "main.conf"});
    EXPECT_EQ(run.status, 1) << c.shape;
    EXPECT_EQ(run.err, kLoopError) << c.shape;
    EXPECT_FALSE(tt::exists(dir / "out.xml")) << c.shape;
  }
}

TEST(IncludeLoop, DepthBoundary) {
  // The library reads a chain of twelve files; a thirteenth is left out.
  {
    tt::TempDir dir;
    write_chain(dir, 12);
    tt::Run run = tt::tavrel({"-o", "-", dir / "f0.conf"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<remote name=\"r11\">"), std::string::npos);
  }
  {
    tt::TempDir dir;
    write_chain(dir, 13);
    tt::Run run = tt::tavrel({"-o", dir / "out.xml", dir / "f0.conf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, kLoopError);
    EXPECT_FALSE(tt::exists(dir / "out.xml"));
  }
}

TEST(IncludeLoop, TheLibrarysMessagesComeFirstWithDebug) {
  tt::TempDir dir;
  tt::write_file(dir / "main.conf", remote("a") + include("main.conf"));
  tt::Run run = tt::tavrel({"-d1", "-o", dir / "out.xml", dir / "main.conf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("too many files included\n"), std::string::npos);
  ASSERT_GE(run.err.size(), std::string(kLoopError).size());
  EXPECT_EQ(run.err.substr(run.err.size() - std::string(kLoopError).size()),
            kLoopError);
}
