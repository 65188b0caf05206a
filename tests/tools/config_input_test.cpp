// The stream the LIRC library reads a configuration through: it passes the
// text on unchanged, reads ahead of the library by no more than a piece,
// keeps the library from the raw-codes remotes it cannot load and ends at
// the size limit.
#include "config_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lirc_adapter.h"

namespace {

// A text as a stream, alive as long as this object.
class TextFile {
 public:
  explicit TextFile(std::string text) : text_(std::move(text)) {
    file_ = text_.empty() ? std::fopen("/dev/null", "r")
                          : fmemopen(&text_[0], text_.size(), "r");
  }
  ~TextFile() {
    if (file_) std::fclose(file_);
  }
  std::FILE* get() const { return file_; }

 private:
  std::string text_;
  std::FILE* file_;
};

std::string read_all(std::FILE* f) {
  std::string text;
  char buf[1000];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
    text.append(buf, n);
  return text;
}

// What the library is given of a text.
std::string passed(const std::string& text,
                   size_t limit = tavrel::kMaxConfigBytes) {
  TextFile source(text);
  tavrel::ConfigInput input(source.get(), limit);
  EXPECT_NE(input.stream(), nullptr);
  return read_all(input.stream());
}

constexpr const char* kRawWithoutCodes =
    "begin remote\n"
    "  name  r\n"
    "  flags RAW_CODES\n"
    "  gap   40000\n"
    "end remote\n";

constexpr const char* kEmptyCodes = "begin raw_codes\nend raw_codes\n";

}  // namespace

TEST(ConfigInput, PassesTextUnchanged) {
  const std::string cases[] = {
      "",
      "begin remote\n  name x\nend remote\n",
      "no newline at the end",
      std::string(4095, 'a') + "\n" + std::string(4096, 'b') + "\n",
      std::string(10000, 'c'),  // a line of several pieces
      std::string("a\0b\n\0\n", 6) + std::string(9000, '\0'),
      std::string(100000, '\n'),
      // A raw-codes remote with its code list is let through.
      "begin remote\n flags RAW_CODES\n begin raw_codes\n end raw_codes\n"
      "end remote\n",
  };
  for (const std::string& text : cases)
    EXPECT_EQ(passed(text), text) << text.substr(0, 40);
}

TEST(ConfigInput, ReadsAheadOfTheLibraryByLittle) {
  // The old whole-stream read ahead took all of an endless input; now the
  // source is read only as far as the library's next pieces.
  std::string text;
  while (text.size() < (1u << 20)) text += "# a comment line\n";
  TextFile source(text);
  tavrel::ConfigInput input(source.get());
  char line[4096];
  ASSERT_NE(std::fgets(line, sizeof line, input.stream()), nullptr);
  EXPECT_STREQ(line, "# a comment line\n");
  EXPECT_LT(std::ftell(source.get()), 64 * 1024);
}

TEST(ConfigInput, EndsAtTheLimit) {
  constexpr size_t kLimit = 10000;
  std::string at_limit(kLimit, 'x');
  {
    TextFile source(at_limit);
    tavrel::ConfigInput input(source.get(), kLimit);
    EXPECT_EQ(read_all(input.stream()), at_limit);
    EXPECT_FALSE(input.too_large());
  }
  {
    TextFile source(at_limit + "y");
    tavrel::ConfigInput input(source.get(), kLimit);
    EXPECT_LE(read_all(input.stream()).size(), kLimit);
    EXPECT_TRUE(input.too_large());
  }
}

TEST(ConfigInput, GivesARawRemoteWithoutCodesAnEmptyCodeList) {
  struct Case {
    std::string text;
    std::string given;  // what the library reads
  } cases[] = {
      // Before its end; the rest of the text is not read.
      {std::string(kRawWithoutCodes) + "begin remote\n",
       std::string(kRawWithoutCodes)
           .insert(std::string(kRawWithoutCodes).find("end remote"),
                   kEmptyCodes)},
      // Left open at the end of the text, with and without a last newline.
      {"begin remote\n flags RAW_CODES\n",
       std::string("begin remote\n flags RAW_CODES\n") + kEmptyCodes},
      {"begin remote\n flags RAW_CODES",
       std::string("begin remote\n flags RAW_CODES\n") + kEmptyCodes},
  };
  for (const Case& c : cases) {
    TextFile source(c.text);
    tavrel::ConfigInput input(source.get());
    EXPECT_EQ(read_all(input.stream()), c.given) << c.text;
    EXPECT_TRUE(input.raw_without_codes());
  }
}

TEST(ConfigInput, TheLibraryReadsSuchARemoteWithoutHarm) {
  // Loaded in this process without the probe child: the library would
  // crash here if it saw the remote as written.
  const std::string cases[] = {
      kRawWithoutCodes,
      "begin remote\n name r\n flags RAW_CODES\n",
      "begin remote\n name r\n flags RAW_CODES",
      "begin remote\n name r\n flags RAW_CODES\n repeat 9 2\nend remote\n",
  };
  for (std::string text : cases) {
    std::FILE* in = fmemopen(&text[0], text.size(), "r");
    ASSERT_NE(in, nullptr);
    tavrel::LoadResult loaded = tavrel::lirc_load(in, "text", false);
    std::fclose(in);
    EXPECT_EQ(loaded.remotes, nullptr) << text;
    EXPECT_TRUE(loaded.parse_error) << text;
  }
}
