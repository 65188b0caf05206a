// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the corpus check's own parts: the Pronto word formulas, the
// text a name must read as, the document reader, and the oracle on a few
// corpus files whose rendering is known by hand.
#include "oracle.h"

#include <gtest/gtest.h>

#include "document.h"

namespace {

// Only joins the two strings and does not look for the file, so a test can also name one that is
// absent.
std::string conf(const std::string& name) {
  return std::string(CORPUS_DIR) + "/" + name;
}

TEST(CorpusOracle, FrequencyWords) {
  EXPECT_EQ(corpus::freq_word(0), 0x6du);
  EXPECT_EQ(corpus::freq_word(36000), 115u);
  EXPECT_EQ(corpus::freq_word(38000), 109u);
  EXPECT_EQ(corpus::freq_word(40000), 104u);
  EXPECT_EQ(corpus::freq_word(56000), 74u);
}

TEST(CorpusOracle, TimeWords) {
  EXPECT_EQ(corpus::time_word(560, 38000), 21u);
  EXPECT_EQ(corpus::time_word(1690, 38000), 64u);
  EXPECT_EQ(corpus::time_word(4500, 0), 171u);  // 0: counted at 38 kHz
  EXPECT_EQ(corpus::time_word(9000, 38000), 342u);
  // 76000 periods do not fit in four hex digits; the word keeps its full value instead of wrapping
  // at 16 bits.
  EXPECT_EQ(corpus::time_word(2000000, 38000), 0x128e0u);
  // -38 + 0.5 truncates toward zero to -37, written as a 32-bit word.
  EXPECT_EQ(corpus::time_word(-1000, 38000), 0xffffffdbu);
}

TEST(CorpusOracle, CcfText) {
  // The gap closes the last pair, so one duration gives a pair count of 0001. At the assumed 38
  // kHz, 40000 µs is 1520 periods, 0x5f0.
  EXPECT_EQ(corpus::ccf_text(0, {9000}, 40000),
            "0000 006d 0001 0000 0156 05f0");
  // Three durations and the gap make two pairs. The gap is 72000 periods, 0x11940, and is written
  // with five digits.
  EXPECT_EQ(corpus::ccf_text(36000, {560, 560, 560}, 2000000),
            "0000 0073 0002 0000 0014 0014 0014 11940");
}

TEST(CorpusOracle, NameTexts) {
  // The expected value is the text after parsing, so markup characters stay as they are here.
  EXPECT_EQ(corpus::xml_text_of("KEY_A&<\""), "KEY_A&<\"");
  // A lone 0xE9 is not valid UTF-8, so the bytes of the name are read as Latin-1 and each becomes
  // a two-byte sequence.
  EXPECT_EQ(corpus::xml_text_of("T\xe9l\xe9"), "T\xc3\xa9l\xc3\xa9");
  EXPECT_EQ(corpus::xml_text_of("\xc3\xa9"), "\xc3\xa9");  // UTF-8 stays
  EXPECT_EQ(corpus::xml_text_of("\xc0\xaf"), "\xc3\x80\xc2\xaf");  // overlong
  EXPECT_EQ(corpus::xml_text_of("\xed\xa0\x80"),
            "\xc3\xad\xc2\xa0\xc2\x80");  // encoded surrogate
  // The control 0x01 turns into U+FFFD while 0x7F is kept. The literal is split because "\x01b"
  // would be read as one longer hex escape.
  EXPECT_EQ(corpus::xml_text_of("a\x01"
                                "b\x7f"),
            "a\xef\xbf\xbd"
            "b\x7f");
  EXPECT_EQ(corpus::xml_text_of("\xef\xbf\xbe"), "\xef\xbf\xbd");
  EXPECT_EQ(corpus::xml_text_of("\xf0\x9f\x93\xba"), "\xf0\x9f\x93\xba");
}

TEST(CorpusDocument, Unescape) {
  std::string out;
  EXPECT_TRUE(
      corpus::xml_unescape("a&amp;b&lt;&gt;&quot;&apos;&#9;&#xe9;", &out));
  EXPECT_EQ(out, "a&b<>\"'\t\xc3\xa9");
  // An entity outside the five XML names, a reference without digits and one without its semicolon
  // are each refused.
  EXPECT_FALSE(corpus::xml_unescape("a&nbsp;", &out));
  EXPECT_FALSE(corpus::xml_unescape("a&#xZZ;", &out));
  EXPECT_FALSE(corpus::xml_unescape("a&amp", &out));
}

TEST(CorpusDocument, ReadsCodesAndProblems) {
  corpus::Document doc = corpus::read_document(
      "<lircremotes a=\"b\">\n"
      "  <remote name=\"R&amp;1\">\n"
      "    <lircdata type=\"SPACE_ENC\"/>\n"
      "    <code name=\"K\" codeno=\"0x0000000000000001\">\n"
      "      <decoding protocol=\"NEC\"/>\n"
      "      <ccf>0000 006d 0001 0000 0156 05f0</ccf>\n"
      "    </code>\n"
      "    <failedcode name=\"F\" codeno=\"0x0000000000000002\" "
      "length=\"0\"/>\n"
      "  </remote>\n"
      "stray\n"
      "</lircremotes>\n");
  // The sizes are asserted, not just expected, since the lines below index into these vectors.
  ASSERT_EQ(doc.remotes.size(), 1u);
  EXPECT_EQ(doc.remotes[0].name, "R&1");
  ASSERT_EQ(doc.remotes[0].codes.size(), 2u);
  EXPECT_TRUE(doc.remotes[0].codes[0].rendered);
  EXPECT_EQ(doc.remotes[0].codes[0].ccf,
            std::vector<std::string>{"0000 006d 0001 0000 0156 05f0"});
  EXPECT_FALSE(doc.remotes[0].codes[1].rendered);
  EXPECT_EQ(doc.remotes[0].codes[1].length, "0");
  // The stray line is reported by number, and the remote read before it is kept. The failedcode
  // element spans two literals but is one line of input, which makes the stray line the tenth.
  ASSERT_EQ(doc.problems.size(), 1u);
  EXPECT_EQ(doc.problems[0], "line 10: unexpected line: stray");
}

TEST(CorpusOracle, NecRemote) {
  corpus::Expected e = corpus::expect_conversion(
      conf("nec-pre-post.lircd.conf"), "Halvor_RX-20");
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.err, "XML export - successfully created.\n");
  ASSERT_EQ(e.remotes.size(), 1u);
  ASSERT_EQ(e.remotes[0].codes.size(), 7u);
  const corpus::ExpectedCode& power = e.remotes[0].codes[0];
  EXPECT_EQ(power.name, "KEY_POWER");
  EXPECT_TRUE(power.rendered);
  // Lead-in 9000/4500 (342/171 periods), 32 bits, stop pulse; the gap
  // after it makes the frame 108 ms long.
  EXPECT_EQ(power.ccf.substr(0, 29), "0000 006d 0022 0000 0156 00ab");
  // Four header words with their spaces take 20 characters. 0x22 = 34 pairs are 68 words of 5
  // characters each, less the space after the last one: 359.
  EXPECT_EQ(power.ccf.size(), 20 + 68 * 5 - 1u);
}

TEST(CorpusOracle, RefusedAndFailedFiles) {
  corpus::Expected e =
      corpus::expect_conversion(conf("refused-types.lircd.conf"), std::nullopt);
  // Refused codes do not make the conversion fail: the status stays 0 and the codes are listed as
  // not rendered.
  EXPECT_EQ(e.status, 0);
  for (const corpus::ExpectedRemote& r : e.remotes)
    for (const corpus::ExpectedCode& c : r.codes)
      EXPECT_FALSE(c.rendered) << r.name << " " << c.name;

  EXPECT_EQ(
      corpus::expect_conversion(conf("empty.lircd.conf"), std::nullopt).err,
      "config file contains no valid remote control definition\n");
  EXPECT_EQ(corpus::expect_conversion(conf("error-bad-number.lircd.conf"),
                                      std::nullopt)
                .err,
            "parsing of config file failed\n");
  EXPECT_EQ(
      corpus::expect_conversion(conf("absent.lircd.conf"), std::nullopt).status,
      1);
}

TEST(CorpusOracle, SurvivesALibraryCrash) {
  corpus::Expected e = corpus::expect_conversion(
      conf("error-raw-repeat-codes.lircd.conf"), std::nullopt);
  // A crash must end with a status and message of its own run, like a file that cannot be parsed;
  // the note is what is left to tell of it.
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "parsing of config file failed\n");
  EXPECT_EQ(e.notes.size(), 1u);
}

}  // namespace
