// SPDX-License-Identifier: GPL-2.0-or-later
// Text lines and JSON objects of decodings.
#include "output_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vespin::Decoding;

// The subdevice, the error text and hex[1] to hex[3] keep their defaults, which the writers treat
// as absent. Tests use this one value to compare how text and JSON show missing numbers.
Decoding nec() {
  Decoding d;
  d.protocol = "NEC1";
  d.device = 4;
  d.obc = 8;
  d.hex[0] = 0xEF;
  d.misc = "+ 1 ditto";
  return d;
}

}  // namespace

TEST(OutputFormat, TextLeavesAbsentNumbersOut) {
  EXPECT_EQ(vespin_cli::textLine(nec()),
            "NEC1 device=4 obc=8 hex=0xEF misc=\"+ 1 ditto\"");
  Decoding bare;
  bare.protocol = "Gap-560-1685-19?";
  EXPECT_EQ(vespin_cli::textLine(bare), "Gap-560-1685-19?");
}

// Device 0 must be printed, since zero is a value and not a missing number. The hex values 40, 41
// and 42 are joined by commas, and the unset fourth one leaves no trace.
TEST(OutputFormat, TextListsEveryNumberAndBothTexts) {
  Decoding d;
  d.protocol = "RC5";
  d.device = 0;
  d.subDevice = 65;
  d.obc = 53;
  d.hex[0] = 40;
  d.hex[1] = 41;
  d.hex[2] = 42;
  d.misc = "no repeat: T=0";
  d.error = "odd";
  EXPECT_EQ(vespin_cli::textLine(d),
            "RC5 device=0 subdevice=65 obc=53 hex=0x28,0x29,0x2A "
            "misc=\"no repeat: T=0\" error=\"odd\"");
}

// The name is quoted because of its space. A negative hex value keeps its sign before the 0x, and
// the three absent ones ahead of it leave no empty places.
TEST(OutputFormat, TextQuotesNamesWithSpacesAndEscapes) {
  Decoding d;
  d.protocol = "Tivo unit=3";
  d.hex[3] = -2;  // only -1 means absent
  d.misc = "say \"hi\"\\\n";
  EXPECT_EQ(vespin_cli::textLine(d),
            "\"Tivo unit=3\" hex=-0x2 misc=\"say \\\"hi\\\"\\\\\\x0A\"");
}

TEST(OutputFormat, JsonStringEscapes) {
  using vespin_cli::jsonString;
  EXPECT_EQ(jsonString("plain"), "\"plain\"");
  EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(jsonString("\n\r\t\x01\x7F"), "\"\\n\\r\\t\\u0001\\u007F\"");
  // The length is given because a std::string built from the bare literal would end at the zero
  // byte and hold only "a".
  EXPECT_EQ(jsonString(std::string("a\0b", 3)), "\"a\\u0000b\"");
  // Valid UTF-8 stays; a stray byte is read as Latin-1.
  EXPECT_EQ(jsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
  EXPECT_EQ(jsonString("caf\xE9"), "\"caf\\u00E9\"");
  EXPECT_EQ(jsonString("\xC3"), "\"\\u00C3\"");
  // These three bytes have the shape of UTF-8 but would encode the surrogate U+D800, which UTF-8
  // forbids, so they are escaped one by one.
  EXPECT_EQ(jsonString("\xED\xA0\x80"), "\"\\u00ED\\u00A0\\u0080\"");
  EXPECT_EQ(jsonString("\xF0\x9F\x98\x80"), "\"\xF0\x9F\x98\x80\"");
}

// Unlike the text line, JSON keeps the absent numbers as null and writes hex in decimal, 0xEF as
// 239. No decodings give an empty array.
TEST(OutputFormat, JsonObjectHasEveryField) {
  vespin_cli::CapturedSignal s;
  s.format = vespin_cli::InputFormat::kPronto;
  s.line = 12;
  s.freq = 38029;
  s.onceBursts = 34;
  s.repeatBursts = 2;
  EXPECT_EQ(vespin_cli::jsonObject("codes \"x\".txt", s, {nec()}),
            "{\"file\":\"codes \\\"x\\\".txt\",\"line\":12,\"format\":"
            "\"pronto\",\"freq\":38029,\"once\":34,\"repeat\":2,"
            "\"decodings\":[{\"protocol\":\"NEC1\",\"device\":4,"
            "\"subdevice\":null,\"obc\":8,\"hex\":[239,null,null,null],"
            "\"misc\":\"+ 1 ditto\",\"error\":\"\"}]}");
  EXPECT_EQ(vespin_cli::jsonObject("-", s, {}),
            "{\"file\":\"-\",\"line\":12,\"format\":\"pronto\",\"freq\":38029,"
            "\"once\":34,\"repeat\":2,\"decodings\":[]}");
}
