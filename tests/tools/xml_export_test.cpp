// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers of the document writer: the protocol type text and the creator.
#include "xml_export.h"

#include <gtest/gtest.h>
#include <lirc/ir_remote_types.h>
#include <pwd.h>
#include <unistd.h>

using tavrel::creator_name;
using tavrel::lirc_type_string;

TEST(LircTypeString, ProtocolBits) {
  struct {
    int flags;
    unsigned long long rc6_mask;
    const char* text;
  } cases[] = {
      {RAW_CODES, 0, "RAW_CODES"},
      {SPACE_ENC | CONST_LENGTH, 0, "SPACE_ENC"},
      {SPACE_FIRST | REVERSE, 0, "SPACE_FIRST"},
      {RC5, 0, "RC5"},
      {RC6, 0, "RC6"},
      {RC5, 1, "RC5"},  // the earlier rows win over rc6_mask
      {RCMM, 1, "RC6"},
      {SPACE_ENC | RC5, 0x100000000ull, "RC6"},  // any bit of the mask
      {RCMM, 0, "RCMM"},
      {GOLDSTAR, 0, "GOLDSTAR"},
      {GRUNDIG, 0, "GRUNDIG"},
      {BO, 0, "BO"},
      {SERIAL, 0, "SERIAL"},
      {XMP | NO_HEAD_REP, 0, "XMP"},
      {SPACE_ENC | RC5, 0, "??"},
      {0, 0, "??"},
      {RAW_CODES, 1, "RAW_CODES"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(lirc_type_string(c.flags, c.rc6_mask), c.text) << c.flags;
}

TEST(Creator, FallsBackToTheEffectiveUser) {
  const struct passwd* pw = getpwuid(geteuid());
  std::string expected = pw && pw->pw_gecos ? pw->pw_gecos : "";
  // No login name (no terminal, as under cron or CI), or a login name the
  // password database does not know.
  EXPECT_EQ(creator_name(nullptr), expected);
  EXPECT_EQ(creator_name("no-such-user-x9"), expected);
}

TEST(Creator, LoginNameEntry) {
  const struct passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  std::string name = pw->pw_name;
  std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
  EXPECT_EQ(creator_name(name.c_str()), gecos);
}
