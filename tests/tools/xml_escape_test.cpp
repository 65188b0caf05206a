// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "xml_writer.h"

using tavrel::xml_escape;

// Checks how xml_escape turns names into text fit for an XML document. Valid UTF-8 passes
// unchanged, markup characters and whitespace controls become references, characters XML forbids
// become U+FFFD, and bytes that are not valid UTF-8 are taken as Latin-1.
TEST(XmlEscape, PlainNamesAreUnchanged) {
  for (const char* s :
       {"KEY_POWER", "Lumenza_RC-3200", "a.b/c:d=e;f", "", "M\xC3\xBCller",
        "\xE2\x82\xAC", "\xF0\x9F\x93\xBA", "del\x7F", "c1\xC2\x85"})
    EXPECT_EQ(xml_escape(s), s) << s;
}

TEST(XmlEscape, SpecialCharacters) {
  EXPECT_EQ(xml_escape("Rock&Roll <Box> \"1\" it's"),
            "Rock&amp;Roll &lt;Box&gt; &quot;1&quot; it's");
  // Text that already looks escaped is escaped again, so the function must be applied just once to
  // a value.
  EXPECT_EQ(xml_escape("&amp;"), "&amp;amp;");
}

TEST(XmlEscape, WhitespaceControlsBecomeCharacterReferences) {
  EXPECT_EQ(xml_escape("a\tb\nc\rd"), "a&#9;b&#10;c&#13;d");
}

TEST(XmlEscape, ForbiddenCharactersBecomeReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  // The literal is split because b is a hex digit and would otherwise become part of the \x
  // escape.
  EXPECT_EQ(xml_escape("a\x01"
                       "b"),
            "a" + fffd + "b");
  EXPECT_EQ(xml_escape("\x1F\x0B\x0C"), fffd + fffd + fffd);
  // U+FFFE and U+FFFF are well-formed UTF-8 but not allowed in XML.
  EXPECT_EQ(xml_escape("x\xEF\xBF\xBEy\xEF\xBF\xBF"), "x" + fffd + "y" + fffd);
}

TEST(XmlEscape, InvalidUtf8BytesAreLatin1Characters) {
  // A Latin-1 byte becomes two bytes: E9 gives C3 (C0 plus its top two bits) and A9 (80 plus its
  // low six).
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Caf\xE9", "Caf\xC3\xA9"},                    // lone Latin-1 byte
      {"\xFF\xFE", "\xC3\xBF\xC3\xBE"},              // never valid in UTF-8
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},              // overlong form of '/'
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // surrogate
      {"\xE2\x82", "\xC3\xA2\xC2\x82"},              // cut at the end
      {"\xE2\x82"
       "A",
       "\xC3\xA2\xC2\x82"
       "A"},  // cut by a plain byte
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // > U+10FFFF
      {"\xE9&", "\xC3\xA9&amp;"},
  };
  for (const auto& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
}
