// SPDX-License-Identifier: GPL-2.0-or-later
// The XML document line by line for small configurations (the creation
// date and creator masked), remote selection, names that need escaping,
// codes the library refuses, and write errors.
#include <gtest/gtest.h>

#include "tool_test_support.h"

namespace {

const char* const kRootEnd = "</lircremotes>";

// DATE and CREATOR are the masks the test support puts in place of the real values, so the result
// compares with masked output. The path goes in unescaped, which suits only paths without
// characters that XML escapes.
std::string root_line(const std::string& conf) {
  return "<lircremotes creation-date=\"DATE\" creator=\"CREATOR\" "
         "lircversion=\"0.9.0\" tavrel_version=\"0.1.2\" configfile=\"" +
         conf + "\" vespin_version=\"2.43\">";
}

// The lircdata line of a remote whose unnamed parameters are all 0.
std::string lircdata(const std::string& type, int bits, int flags,
                     const std::string& timing, int gap, int freq) {
  // timing carries the six attributes from pone to ptrail and must keep their order, because the
  // lines are compared as whole strings.
  return "    <lircdata type=\"" + type + "\" bits=\"" + std::to_string(bits) +
         "\" flags=\"" + std::to_string(flags) +
         "\" eps=\"30\" aeps=\"100\" pthree=\"0\" sthree=\"0\" ptwo=\"0\" "
         "stwo=\"0\" " +
         timing +
         " pfoot=\"0\" sfoot=\"0\" prepeat=\"0\" srepeat=\"0\" "
         "pre_data_bits=\"0\" pre_data=\"0\" post_data_bits=\"0\" "
         "post_data=\"0\" pre_p=\"0\" pre_s=\"0\" post_p=\"0\" post_s=\"0\" "
         "gap=\"" +
         std::to_string(gap) +
         "\" gap2=\"0\" repeat_gap=\"0\" toggle_bit=\"0\" "
         "toggle_bit_mask=\"0\" min_repeat=\"0\" min_code_repeat=\"0\" "
         "freq=\"" +
         std::to_string(freq) +
         "\" duty_cycle=\"0\" toggle_mask=\"0\" rc6_mask=\"0\" baud=\"0\" "
         "bits_in_byte=\"0\" parity=\"0\" stop_bits=\"0\" ignore_mask=\"0\"/>";
}

// A one and a zero share the 560 us pulse and differ in the space, 1690 against 560 us; these
// times reappear as words in the expected ccf lines.
const char* const kPulseDistance =
    "pone=\"560\" sone=\"1690\" pzero=\"560\" szero=\"560\" plead=\"0\" "
    "ptrail=\"560\"";
const char* const kNoTiming =
    "pone=\"0\" sone=\"0\" pzero=\"0\" szero=\"0\" plead=\"0\" ptrail=\"0\"";

// Sends the document to standard output, so it lands in run.out, apart from the messages in
// run.err.
tt::Run convert(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-o", "-"};
  all.insert(all.end(), args.begin(), args.end());
  return tt::tavrel(all);
}

}  // namespace

TEST(Document, SmallRemotesLineByLine) {
  std::string conf = tt::fixture("small.lircd.conf");
  tt::Run run = convert({conf});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "XML export - successfully created.\n");
  // A ccf starts with four words: 0000, the carrier word, the burst pairs sent once and the burst
  // pairs repeated. KEY_A has 4 bits plus a trailing pulse with its gap, so 0005; its bits 0101
  // give the spaces 0015, 0040, 0015, 0040.
  std::vector<std::string> expected = {
      root_line(conf),
      "  <remote name=\"Tessa_MINI\">",
      lircdata("SPACE_ENC", 4, 16, kPulseDistance, 40000, 38000),
      "    <code name=\"KEY_A\" codeno=\"0x0000000000000005\">",
      // No carrier given: word 006d, times at 38 kHz; 560 us = 0015,
      // 1690 us = 0040, the 40000 us gap = 05f0.
      "      <ccf>0000 006d 0005 0000 0015 0015 0015 0040 0015 0015 0015 "
      "0040 0015 05f0</ccf>",
      "    </code>",
      "    <code name=\"KEY_B\" codeno=\"0x000000000000000A\">",
      "      <ccf>0000 006d 0005 0000 0015 0040 0015 0015 0015 0040 0015 "
      "0015 0015 05f0</ccf>",
      "    </code>",
      "  </remote>",
      "  <remote name=\"Wide_W40\">",
      lircdata("SPACE_ENC", 36, 16, kPulseDistance, 108000, 40000),
      // 0x912345678: the low 32 bits, still 16 digits.
      "    <code name=\"KEY_BIG\" codeno=\"0x0000000012345678\">",
      // 40 kHz: word 0068; 560 us = 0016, 1690 us = 0044; 37 burst pairs;
      // bits 1001 0001 0010 0011 0100 0101 0110 0111 1000.
      "      <ccf>0000 0068 0025 0000"
      " 0016 0044 0016 0016 0016 0016 0016 0044"
      " 0016 0016 0016 0016 0016 0016 0016 0044"
      " 0016 0016 0016 0016 0016 0044 0016 0016"
      " 0016 0016 0016 0016 0016 0044 0016 0044"
      " 0016 0016 0016 0044 0016 0016 0016 0016"
      " 0016 0016 0016 0044 0016 0016 0016 0044"
      " 0016 0016 0016 0044 0016 0044 0016 0016"
      " 0016 0016 0016 0044 0016 0044 0016 0044"
      " 0016 0044 0016 0016 0016 0016 0016 0016"
      " 0016 10e0</ccf>",
      "    </code>",
      "  </remote>",
      "  <remote name=\"Pulse_P1\">",
      lircdata("RAW_CODES", 0, 1, kNoTiming, 50000, 36000),
      "    <code name=\"KEY_PULSE\" codeno=\"0x0000000000000001\">",
      // One pulse: one burst pair, 9000 us and the 50000 us gap at 36 kHz.
      "      <ccf>0000 0073 0001 0000 0144 0708</ccf>",
      "    </code>",
      "  </remote>",
      kRootEnd,
  };
  // Comparing whole vectors also catches missing, extra and reordered lines.
  EXPECT_EQ(tt::lines_without_decodings(run.out), expected);
  // A single pulse is too short to decode.
  EXPECT_EQ(run.out.find("<decoding protocol=\"", run.out.find("KEY_PULSE")),
            std::string::npos);
}

TEST(Document, CodesTheLibraryRefuses) {
  std::string conf = tt::fixture("failures.lircd.conf");
  tt::Run run = convert({conf});
  // A refused code is reported in the document and does not fail the run.
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> doc = tt::lines_without_decodings(run.out);
  // The size comes first, since the checks below index by position: a rendered code takes three
  // lines without its decodings, a refused one a single line.
  ASSERT_EQ(doc.size(), 13u);
  EXPECT_EQ(doc[1], "  <remote name=\"Brisk_CL-12\">");
  EXPECT_EQ(doc[3],
            "    <code name=\"KEY_ZEROS\" codeno=\"0x0000000000000000\">");
  // 20000 us frame: the rendered 16800 us (the last space is part of the
  // gap) leave a 3200 us gap (007a).
  EXPECT_EQ(doc[4],
            "      <ccf>0000 006d 000d 0000 005b 0017 0017 0017 0017 0017 0017 "
            "0017 0017 0017 0017 0017 0017 0017 0017 0017 0017 0017 0017 0017 "
            "0017 0017 0017 0017 0017 007a</ccf>");
  // One failedcode element stands in place of the code element and its ccf. Length 25 equals the
  // number of durations ahead of the gap in KEY_ZEROS: 13 pairs are 26 values, less the gap.
  EXPECT_EQ(doc[6],
            "    <failedcode name=\"KEY_ONES\" codeno=\"0x0000000000000FFF\" "
            "length=\"25\"/>");
  EXPECT_EQ(doc[8], "  <remote name=\"Orlan_GS-7\">");
  // Refused before anything is rendered: nothing of the code before counts.
  EXPECT_EQ(doc[10],
            "    <failedcode name=\"KEY_POWER\" codeno=\"0x00000000000012ED\" "
            "length=\"0\"/>");
  EXPECT_EQ(doc[11], "  </remote>");
  EXPECT_EQ(doc[12], kRootEnd);
}

TEST(Document, EveryCodeFromAFreshTransmitState) {
  // Two codes of the same value render alike, whatever the library's
  // toggle state after the first.
  tt::Run run = convert({tt::fixture("toggles.lircd.conf")});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> ccf;
  for (const std::string& line : tt::lines(run.out))
    if (line.find("<ccf>") != std::string::npos) ccf.push_back(line);
  // The codes are compared in pairs, so the fixture must keep codes of equal value next to each
  // other, four in total.
  ASSERT_EQ(ccf.size(), 4u);
  EXPECT_EQ(ccf[0], ccf[1]);
  EXPECT_EQ(ccf[2], ccf[3]);
}

TEST(Document, DecodingsComeBetweenCodeStartAndCcf) {
  tt::Run run = convert({tt::example("nec-tv.lircd.conf")});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> doc = tt::lines(run.out);
  int codes = 0;
  for (size_t i = 0; i < doc.size(); ++i) {
    // Searching backwards from position 0 can match at the start of the line alone, which makes
    // this a prefix test.
    if (doc[i].rfind("    <code ", 0) != 0) continue;
    ++codes;
    size_t k = i + 1;
    int decodings = 0;
    // Leaves k on the first line that is not a decoding, which must be the ccf; the loop also
    // stops at the end of the document.
    for (; k < doc.size() && doc[k].rfind("      <decoding ", 0) == 0; ++k)
      ++decodings;
    EXPECT_GE(decodings, 1) << doc[i];
    EXPECT_LE(decodings, 10) << doc[i];
    // A prefix match, so protocol names that go on after NEC pass too.
    EXPECT_EQ(doc[i + 1].rfind("      <decoding protocol=\"NEC", 0), 0u)
        << doc[i + 1];
    // Ends the test before doc[k] or doc[k + 1] could be read past the end.
    ASSERT_LT(k + 1, doc.size());
    EXPECT_EQ(doc[k].rfind("      <ccf>", 0), 0u);
    EXPECT_EQ(doc[k + 1], "    </code>");
  }
  // Without this count the test would pass on a document with no codes.
  EXPECT_EQ(codes, 10);
}

TEST(Document, SelectedRemote) {
  std::string conf = tt::fixture("small.lircd.conf");
  tt::Run run = convert({"-r", "Wide_W40", conf});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "XML export - successfully created.\n");
  std::vector<std::string> doc = tt::lines_without_decodings(run.out);
  // The root line, remote, lircdata, code, ccf, two closing tags and the root end make 8, so
  // nothing of the other two remotes is left.
  ASSERT_EQ(doc.size(), 8u);
  EXPECT_EQ(doc[1], "  <remote name=\"Wide_W40\">");
  EXPECT_EQ(doc[3],
            "    <code name=\"KEY_BIG\" codeno=\"0x0000000012345678\">");
  EXPECT_EQ(doc[6], "  </remote>");
}

TEST(Document, SelectedRemoteNotFound) {
  // The comparison is case-sensitive.
  std::string conf = tt::fixture("small.lircd.conf");
  // Differs from Wide_W40 in case alone. Finding nothing gives a note, not an error: the status
  // stays 0 and a document without remotes is still written.
  tt::Run run = convert({"--remote=wide_w40", conf});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "Note: requested remote `wide_w40' was not found in file `" + conf +
                ".'\nXML export - successfully created.\n");
  // Decodings are not filtered out here, so a stray one would show as well.
  EXPECT_EQ(tt::lines(tt::masked(run.out)),
            (std::vector<std::string>{root_line(conf), kRootEnd}));
}

TEST(Document, NamesAreEscaped) {
  std::string conf = tt::fixture("special-names.lircd.conf");
  tt::Run run = convert({conf});
  ASSERT_EQ(run.status, 0) << run.err;
  // Whether xmllint was found comes back through the pointer; without it the result is ignored and
  // the name comparison below still runs.
  bool have_xmllint = false;
  bool ok = tt::well_formed(run.out, &have_xmllint);
  if (have_xmllint) {
    EXPECT_TRUE(ok) << run.out;
  }

  std::vector<std::string> names;
  for (const std::string& line : tt::lines(run.out)) {
    // The search text is 7 characters long, so the value starts at at + 7. It ends at the next
    // double quote, which works because quotes inside a name are escaped.
    size_t at = line.find(" name=\"");
    if (at != std::string::npos)
      names.push_back(line.substr(at + 7, line.find('"', at + 7) - at - 7));
  }
  // Remote and code names in document order. The apostrophe stays, as the attributes are in double
  // quotes. The last name is split into two literals because its e would be read as a further
  // digit of the hex escape before it.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Rock&amp;Roll_&lt;Box&gt;", "&quot;QUOTED&quot;",
                       "it's", "A&amp;B&lt;C&gt;D",
                       "Caf\xC3\xA9",       // Latin-1 byte E9
                       "Ctl\xEF\xBF\xBDX",  // control byte 01: U+FFFD
                       "Stra\xC3\x9F"
                       "e",  // valid UTF-8 as it is
                   }));
}

TEST(Document, ConfigPathIsEscaped) {
  tt::TempDir dir;
  std::string conf = dir / "a&b <\"c\"> 'd'.conf";
  tt::write_file(conf, tt::read_file(tt::example("rc5-amp.lircd.conf")));
  tt::Run run = convert({conf});
  ASSERT_EQ(run.status, 0) << run.err;
  // dir.path() is compared as it is, so this needs a temporary directory whose path has nothing to
  // escape.
  EXPECT_NE(run.out.find(" configfile=\"" + dir.path() +
                         "/a&amp;b &lt;&quot;c&quot;&gt; 'd'.conf\""),
            std::string::npos);
  bool have_xmllint = false;
  bool ok = tt::well_formed(run.out, &have_xmllint);
  if (have_xmllint) {
    EXPECT_TRUE(ok);
  }
}

TEST(Document, WriteErrorEndsWithStatusOne) {
  std::string conf = tt::example("nec-tv.lircd.conf");
  // /dev/full can be opened but fails writes with ENOSPC, which gives the error text a fixed
  // cause.
  tt::Run run = tt::tavrel({"-o", "/dev/full", conf});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Cannot write /dev/full: No space left on device, exiting.\n");
  // The same for standard output; a small document fails only when the
  // stream is closed.
  for (const char* c : {"nec-tv.lircd.conf", "rc5-amp.lircd.conf"}) {
    tt::RunOptions to_full;
    to_full.stdout_path = "/dev/full";
    // The message names the output as given on the command line, here a dash, not the device
    // behind it.
    run = tt::tavrel({"-o", "-", tt::example(c)}, to_full);
    EXPECT_EQ(run.status, 1) << c;
    EXPECT_EQ(run.err, "Cannot write -: No space left on device, exiting.\n");
  }
}
