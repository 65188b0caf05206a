// Flipper signals files: the exact text, names that cannot break a line,
// the counts behind the run's message, and the round trip of every parsed
// entry through a Flipper's signal and the real decoder.
#include "flipper_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writers/flipper_cases.h"
#include "writers/flipper_file_reader.h"
#include "writers/flipper_test_encoder.h"

namespace {

using tavrel::CodeInfo;
using tavrel::FlipperStats;

// Has no decodings, so the writer has no protocol to name and the code can only come out raw. The
// defaults of 0 for carrier and duty cycle stand for values the configuration does not give;
// ExactText expects them written as 38000 and 0.330000.
CodeInfo rawCode(const std::string& name, std::vector<int> durations,
                 int freq = 0, int duty = 0) {
  CodeInfo c;
  c.name = name;
  c.rendered = true;
  c.durations = std::move(durations);
  c.freq = freq;
  c.duty_cycle = duty;
  return c;
}

// A NEC code with its decoding, as the driver hands it over.
CodeInfo necCode(const std::string& name) {
  return ft::renderedCode(name, ft::renderedCase("NEC").durations, 38000);
}

// Chains the header and one block per code, as a whole file is put together. Counts add up in
// `stats` over all codes; with a null pointer they go to a local that is dropped.
std::string file(const std::vector<CodeInfo>& codes, FlipperStats* stats) {
  std::string out = tavrel::kFlipperHeader;
  FlipperStats local;
  for (const CodeInfo& c : codes)
    tavrel::append_flipper_block(out, c, stats ? *stats : local);
  return out;
}

TEST(FlipperFormat, ExactText) {
  FlipperStats stats;
  // One parsed code, one raw code with default carrier and duty cycle, and one raw code that sets
  // both. The last has an odd number of durations and must keep them as they are, without an added
  // gap.
  const std::string text =
      file({necCode("KEY_POWER"), rawCode("KEY_MUTE", {9000, 4500, 560, 40000}),
            rawCode("KEY_UP", {300, 700, 300}, 36700, 50)},
           &stats);
  EXPECT_EQ(text,
            "Filetype: IR signals file\n"
            "Version: 1\n"
            "#\n"
            "name: KEY_POWER\n"
            "type: parsed\n"
            "protocol: NEC\n"
            "address: 04 00 00 00\n"
            "command: 08 00 00 00\n"
            "#\n"
            "name: KEY_MUTE\n"
            "type: raw\n"
            "frequency: 38000\n"
            "duty_cycle: 0.330000\n"
            "data: 9000 4500 560 40000\n"
            "#\n"
            "name: KEY_UP\n"
            "type: raw\n"
            "frequency: 36700\n"
            "duty_cycle: 0.500000\n"
            "data: 300 700 300\n");
  EXPECT_EQ(stats.parsed, 1);
  EXPECT_EQ(stats.raw, 2);
}

// The Panasonic row's address 0x0120028D uses all four bytes, so a wrong byte order shows; the
// short NEC values would not reveal a lost upper byte.
TEST(FlipperFormat, WideFieldsAreFourBytesLeastSignificantFirst) {
  const ft::RenderedCase& panasonic = ft::renderedCase("Panasonic");
  std::string out;
  FlipperStats stats;
  tavrel::append_flipper_block(
      out, ft::renderedCode("A", panasonic.durations, panasonic.freq), stats);
  EXPECT_NE(out.find("protocol: Kaseikyo\n"
                     "address: 8D 02 20 01\n"
                     "command: 13 00 00 00\n"),
            std::string::npos)
      << out;
}

// An invalid byte turns into one underscore each, so the three bytes of a surrogate give three.
// The C1 control is valid UTF-8 and counts as one character, so its two bytes give a single
// underscore.
TEST(FlipperFormat, NamesCannotBreakTheLines) {
  struct Case {
    const char* name;
    const char* written;
  } cases[] = {
      {"KEY_A", "KEY_A"},
      {"a\nb", "a_b"},
      {"a\r\nb", "a__b"},
      {"tab\there", "tab_here"},
      {"\x7F", "_"},
      {"", "_"},
      {"# not a comment", "# not a comment"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xFF\xFE", "__"},
      {"cut\xC3", "cut_"},
      {"\xC0\xAF", "__"},                 // overlong
      {"\xED\xA0\x80", "___"},            // surrogate
      {"\xF4\x90\x80\x80", "____"},       // beyond U+10FFFF
      {"next\xC2\x85line", "next_line"},  // C1 control
      {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tavrel::flipper_name(c.name), c.written) << c.name;
    // Reading the name back from a whole file shows that the block writer applies the same
    // cleaning as flipper_name() and that the result still fits on one line.
    std::vector<ft::FileEntry> read =
        ft::readFlipperFile(file({rawCode(c.name, {500, 500})}, nullptr));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, c.written);
  }
  // A name that spells out a block stays one name.
  std::vector<ft::FileEntry> read = ft::readFlipperFile(file(
      {rawCode("x\n#\nname: evil\ntype: parsed", {500, 500}), necCode("B")},
      nullptr));
  ASSERT_EQ(read.size(), 2u);
  // The three newlines have become underscores, so the "type: parsed" inside the name is only text
  // and the entry keeps its real type, raw.
  EXPECT_EQ(read[0].name, "x_#_name: evil_type: parsed");
  EXPECT_FALSE(read[0].parsed);
}

// Names are not numbered or merged here, even when they repeat exactly or differ only in letter
// case. The differing types and data show that each entry still belongs to its own code.
TEST(FlipperFormat, RepeatedNamesKeepEveryCodeInOrder) {
  std::vector<ft::FileEntry> read = ft::readFlipperFile(
      file({necCode("KEY_SLEEP"), rawCode("KEY_SLEEP", {500, 500}),
            rawCode("key_sleep", {600, 600})},
           nullptr));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].name, "KEY_SLEEP");
  EXPECT_TRUE(read[0].parsed);
  EXPECT_EQ(read[1].name, "KEY_SLEEP");
  EXPECT_EQ(read[1].data, (std::vector<int>{500, 500}));
  EXPECT_EQ(read[2].name, "key_sleep");
}

// Each limit is missed by one: 1025 durations against 1024, and 9999 Hz against 10 kHz. FAST lies
// inside the carrier range but above 56 kHz, so it is written and also mentioned in the summary.
TEST(FlipperFormat, LeftOutCodesAreCountedAndSummarised) {
  CodeInfo unrendered = rawCode("NONE", {});
  unrendered.rendered = false;
  FlipperStats stats;
  const std::string text =
      file({necCode("OK"), rawCode("LONG", std::vector<int>(1025, 500)),
            rawCode("SLOW", {500, 500}, 9999), unrendered,
            rawCode("FAST", {500, 500}, 455000), rawCode("RAW", {500, 500})},
           &stats);
  std::vector<ft::FileEntry> read = ft::readFlipperFile(text);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].name, "FAST");
  EXPECT_EQ(read[1].frequency, 455000);
  EXPECT_EQ(stats.left_out(), 3);
  // The total of 6 includes the codes left out: one parsed, two raw and three missing.
  EXPECT_EQ(stats.summary(),
            "flipper: 2 of 6 codes written raw; left out 1 code LIRC could "
            "not render, 1 code over 1024 durations, 1 code with a carrier "
            "outside 10 kHz to 1 MHz; 1 raw with a carrier above 56 kHz, "
            "which older firmware refuses");

  // Adding the same counts twice must double them: two raw codes become 4, and one code that is
  // too long becomes 2.
  FlipperStats sum;
  sum += stats;
  sum += stats;
  EXPECT_EQ(sum.raw, 4);
  EXPECT_EQ(sum.too_long, 2);
  FlipperStats parsed_only;
  file({necCode("A"), necCode("B")}, &parsed_only);
  // With every code parsed there is nothing to report, and the summary is empty.
  EXPECT_EQ(parsed_only.summary(), "");
  FlipperStats one_raw;
  file({rawCode("A", {500, 500})}, &one_raw);
  EXPECT_EQ(one_raw.summary(), "flipper: 1 of 1 code written raw");
  // Codes left out are reported even when none was written raw. This also checks the plural, "2
  // codes", where the first summary has "1 code".
  FlipperStats two_long;
  file({necCode("A"), rawCode("B", std::vector<int>(1025, 500)),
        rawCode("C", std::vector<int>(2000, 500))},
       &two_long);
  EXPECT_EQ(two_long.summary(),
            "flipper: 0 of 3 codes written raw; left out 2 codes over 1024 "
            "durations");
}

// The toggle bit a decoding reports in misc ("T=1"), else 0.
int toggleOf(const std::string& misc) {
  // Reads the single digit after "T=". The entry's address and command do not carry the toggle, so
  // it must be passed to the encoder separately or the decoded misc could not match.
  const size_t at = misc.find("T=");
  return at == std::string::npos ? 0 : misc[at + 2] - '0';
}

// Writes every rendered case to one file, reads it back, encodes each parsed entry as a signal and
// decodes that. The result must equal the first decoding of the original signal. Since both
// decodings come from the same decoder, a difference points to the written entry or its encoding.
TEST(FlipperFormat, ParsedEntriesRoundTripThroughTheDecoder) {
  std::vector<CodeInfo> codes;
  for (const ft::RenderedCase& c : ft::renderedCases())
    codes.push_back(ft::renderedCode(c.label, c.durations, c.freq));
  std::vector<ft::FileEntry> read = ft::readFlipperFile(file(codes, nullptr));
  // Equal sizes mean that no case was left out, which lets the loop pair entries and codes by
  // index.
  ASSERT_EQ(read.size(), codes.size());
  int parsed = 0;
  for (size_t k = 0; k < codes.size(); ++k) {
    const CodeInfo& rendered = codes[k];
    const ft::FileEntry& e = read[k];
    SCOPED_TRACE(rendered.name);
    EXPECT_EQ(e.name, rendered.name);
    // A raw entry names no protocol to encode, so the check is that its durations came through the
    // file unchanged.
    if (!e.parsed) {
      EXPECT_EQ(e.data, rendered.durations);
      continue;
    }
    ++parsed;
    const tavrel::Decoding& want = rendered.decodings[0];
    ft::Sent sent =
        ft::encode(e.protocol, e.address, e.command, toggleOf(want.misc));
    ASSERT_NE(sent.carrier, 0) << e.protocol;
    // The Flipper's frame in place of the rendered one, the rest as it was.
    std::vector<int> durations = sent.frame.durations();
    // Drops the frame's final gap so that the rendered gap takes its place, along with whatever
    // follows. NEC with two dittos has 76 durations: 68 of the frame, the last being its gap, and
    // 8 of the dittos. Copying then starts at index 67, that gap.
    durations.pop_back();
    // At least one rendered duration must remain to be copied, and the iterator below must not
    // start beyond the end.
    ASSERT_LT(durations.size(), rendered.durations.size());
    durations.insert(durations.end(),
                     rendered.durations.begin() + long(durations.size()),
                     rendered.durations.end());
    // Decoded at the rendered carrier: the mapping already holds the two
    // carriers within 10 %, and a carrier alone renames a NEC frame at
    // 40 kHz "Pioneer" where a Flipper, learning by bytes, keeps NEC.
    std::vector<tavrel::Decoding> got = ft::decodings(durations, rendered.freq);
    // Stops here if nothing was decoded, because the comparisons below read got[0].
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].protocol, want.protocol);
    EXPECT_EQ(got[0].device, want.device);
    EXPECT_EQ(got[0].subdevice, want.subdevice);
    EXPECT_EQ(got[0].obc, want.obc);
    EXPECT_EQ(got[0].hex, want.hex);
    EXPECT_EQ(got[0].misc, want.misc);
  }
  // Keeps the test from passing with nearly everything written raw, since raw entries skip the
  // decoder. The table expects 24 of its 29 cases to be parsed, so a few rows can change before
  // this limit is reached.
  EXPECT_GE(parsed, 20);
}

}  // namespace
