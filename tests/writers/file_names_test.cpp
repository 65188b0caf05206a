// File names from configuration names: the safe form on FAT and every
// other file system, and unique names.
#include "file_names.h"

#include <gtest/gtest.h>

using tavrel::kMaxFileNameBytes;
using tavrel::safe_file_name;
using tavrel::UniqueNames;

TEST(SafeFileName, Table) {
  struct {
    std::string name, safe;
  } cases[] = {
      {"Lumenza_RC-3200", "Lumenza_RC-3200"},
      {"living room", "living room"},
      {"a/b\\c", "a_b_c"},
      {"<>:\"|?*", "_______"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"..", "_"},
      {".hidden", "hidden"},
      {"trailing. . ", "trailing"},
      {"", "_"},
      {"-rf", "_rf"},
      {"$(rm -rf ~);`x`&", "$(rm -rf ~);`x`&"},  // only a path: kept
      {"tab\there\nnl\x7F", "tab_here_nl_"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},  // valid UTF-8 kept
      {"caf\xE9", "caf_"},             // Latin-1 byte
      {"\xC2\x85x", "_x"},             // C1 control as UTF-8
      {"\xC0\xAF", "__"},              // overlong '/'
      {"\xED\xA0\x80", "___"},         // surrogate
      {"\xF0\x9F\x93\xBA tv", "\xF0\x9F\x93\xBA tv"},
      {"CON", "CON_"},
      {"con.txt", "con_.txt"},
      {"Nul", "Nul_"},
      {"COM1", "COM1_"},
      {"COM0", "COM0"},  // just outside the reserved COM1-COM9
      {"LPT9", "LPT9_"},
      {"CONSOLE", "CONSOLE"},
      {"AUX .x", "AUX _.x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(safe_file_name(c.name), c.safe) << c.name;
}

TEST(SafeFileName, LengthIsCappedAtACharacterBoundary) {
  std::string fits(kMaxFileNameBytes, 'a');
  EXPECT_EQ(safe_file_name(fits), fits);
  EXPECT_EQ(safe_file_name(fits + "b"), fits);
  // A two-byte character across the limit is dropped whole.
  std::string across = std::string(kMaxFileNameBytes - 1, 'a') + "\xC3\xA9";
  EXPECT_EQ(safe_file_name(across), std::string(kMaxFileNameBytes - 1, 'a'));
  std::string inside = std::string(kMaxFileNameBytes - 2, 'a') + "\xC3\xA9";
  EXPECT_EQ(safe_file_name(inside), inside);
  // A cut that ends in a dot or space drops it too.
  std::string dots = std::string(kMaxFileNameBytes - 1, 'a') + ". b";
  EXPECT_EQ(safe_file_name(dots), std::string(kMaxFileNameBytes - 1, 'a'));
}

TEST(UniqueNames, RepeatsAreNumberedInOrder) {
  UniqueNames names;
  std::vector<std::string> given;
  for (const char* n : {"KEY_SLEEP", "KEY_POWER", "KEY_SLEEP", "key_sleep",
                        "KEY_SLEEP (2)", "KEY_SLEEP"})
    given.push_back(names.add(n));
  EXPECT_EQ(given, (std::vector<std::string>{
                       "KEY_SLEEP", "KEY_POWER", "KEY_SLEEP (2)",
                       "key_sleep (3)", "KEY_SLEEP (2) (2)", "KEY_SLEEP (4)"}));
}

TEST(UniqueNames, LetterCase) {
  UniqueNames folded;
  EXPECT_EQ(folded.add("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // Été
  EXPECT_EQ(folded.add("\xC3\xA9T\xC3\x89"), "\xC3\xA9T\xC3\x89 (2)");
  EXPECT_EQ(folded.add("\xC3\x97"), "\xC3\x97");  // U+00D7 is no letter
  EXPECT_EQ(folded.add("\xC3\xB7"), "\xC3\xB7");
  UniqueNames exact(false);
  EXPECT_EQ(exact.add("TV"), "TV");
  EXPECT_EQ(exact.add("tv"), "tv");
  EXPECT_EQ(exact.add("TV"), "TV (2)");
  exact.clear();
  EXPECT_EQ(exact.add("TV"), "TV");
}
