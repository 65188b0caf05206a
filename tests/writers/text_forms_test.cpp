// The notations of names in the text formats: the characters of the XML
// text, as a JSON string and as a CSV field.
#include "text_forms.h"

#include <gtest/gtest.h>

using tavrel::csv_field;
using tavrel::json_string;
using tavrel::xml_text;

// All three notations share the same character repair: a control character such as 0x07 becomes EF
// BF BD, a lone E9 is read as Latin-1 and becomes C3 A9, and valid UTF-8 stays. CSV adds quotes
// only for a comma, quote or line break, and doubles inner quotes.
TEST(TextForms, Table) {
  struct {
    std::string text, xml, json, csv;
  } cases[] = {
      {"KEY_POWER", "KEY_POWER", "\"KEY_POWER\"", "KEY_POWER"},
      {"", "", "\"\"", ""},
      {"a,b", "a,b", "\"a,b\"", "\"a,b\""},
      {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\"", "\"say \"\"hi\"\"\""},
      {"back\\slash", "back\\slash", "\"back\\\\slash\"", "back\\slash"},
      {"<&>'", "<&>'", "\"<&>'\"", "<&>'"},
      {"&amp;", "&amp;", "\"&amp;\"", "&amp;"},  // kept as written
      {"t\tn\nr\r", "t\tn\nr\r", "\"t\\tn\\nr\\r\"", "\"t\tn\nr\r\""},
      {"bell\x07", "bell\xEF\xBF\xBD", "\"bell\xEF\xBF\xBD\"",
       "bell\xEF\xBF\xBD"},
      {"caf\xE9", "caf\xC3\xA9", "\"caf\xC3\xA9\"", "caf\xC3\xA9"},
      {"caf\xC3\xA9", "caf\xC3\xA9", "\"caf\xC3\xA9\"", "caf\xC3\xA9"},
      {"del\x7F", "del\x7F", "\"del\x7F\"", "del\x7F"},
      {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx", "\"nul\xEF\xBF\xBDx\"",
       "nul\xEF\xBF\xBDx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml_text(c.text), c.xml) << c.text;
    EXPECT_EQ(json_string(c.text), c.json) << c.text;
    EXPECT_EQ(csv_field(c.text), c.csv) << c.text;
  }
}

// The leading x shows that the text is extended, not replaced. The first number's magnitude does
// not fit a 32-bit int, and the final 0 must still yield a digit, with no separator.
TEST(TextForms, Decimal) {
  std::string text = "x";
  tavrel::append_decimal(text, -2147483648LL);
  tavrel::append_decimal(text, 0);
  EXPECT_EQ(text, "x-21474836480");
}
