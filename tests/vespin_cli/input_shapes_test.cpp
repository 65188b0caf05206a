// SPDX-License-Identifier: GPL-2.0-or-later
// The shapes in which people paste codes: named codes, mode2's own lines
// and columns, raw_codes blocks, Flipper files, Broadlink packets, and text
// from web pages (byte-order mark, CRLF, tabs, no-break spaces).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "broadlink_input.h"
#include "capture_text.h"
#include "line_source.h"

namespace {

using vespin_cli::CapturedSignal;
using vespin_cli::InputFormat;

const std::string kPronto = "0000 006D 0001 0000 0156 00AB";
constexpr int kGap = vespin_cli::kDefaultFinalGap;

// Base64 of bytes, as the packets are written.
std::string base64(const std::vector<unsigned char>& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

// A packet of the given duration bytes, padded to 16 bytes.
std::string packet(const std::vector<unsigned char>& durationBytes,
                   unsigned char type = 0x26) {
  std::vector<unsigned char> b = {
      type, 0, static_cast<unsigned char>(durationBytes.size()), 0};
  b.insert(b.end(), durationBytes.begin(), durationBytes.end());
  while (b.size() % 16) b.push_back(0);
  return base64(b);
}

// Microseconds of n ticks of 269/8192 ms, rounded.
int ticks(int n) { return static_cast<int>(n * 269000.0 / 8192 + 0.5); }

}  // namespace

TEST(NamedCodes, NameBeforeTheCodeOnItsLine) {
  struct Case {
    std::string line;
    std::string name;
    InputFormat format;
  } cases[] = {
      {"KEY_POWER " + kPronto, "KEY_POWER", InputFormat::kPronto},
      {"KEY_POWER: " + kPronto, "KEY_POWER", InputFormat::kPronto},
      {"KEY_POWER:" + kPronto, "KEY_POWER", InputFormat::kPronto},
      {"Power On: " + kPronto, "Power On", InputFormat::kPronto},
      {"KEY_A 9000 4500 560", "KEY_A", InputFormat::kRaw},
      {"KEY_A\t+9000 -4500 +560", "KEY_A", InputFormat::kRaw},
      // A name that reads as a number needs the colon.
      {"1: 9000 4500 560", "1", InputFormat::kRaw},
      {"BEEF: " + kPronto, "BEEF", InputFormat::kPronto},
      {"1 9000 4500 560", "", InputFormat::kRaw},
      {"KEY_B " + packet({10, 20}), "KEY_B", InputFormat::kBroadlink},
      {"KEY_B: b64:" + packet({10, 20}), "KEY_B", InputFormat::kBroadlink},
      {"b64:" + packet({10, 20}), "", InputFormat::kBroadlink},
  };
  for (const Case& c : cases) {
    CapturedSignal s = vc::readOne(c.line);
    EXPECT_EQ(s.name, c.name) << c.line;
    EXPECT_EQ(s.format, c.format) << c.line;
  }
  // A name like a number without the colon is read as part of the code.
  EXPECT_EQ(vc::readOne("1 9000 4500 560").durations,
            (std::vector<int>{1, 9000, 4500, 560}));
  EXPECT_EQ(vc::readError("BEEF " + kPronto)
                .message.rfind("Pronto layout word BEEF", 0),
            0u);
}

TEST(NamedCodes, NameOnTheLineBeforeTheCode) {
  vc::ReadResult r = vc::readText("KEY_POWER\n" + kPronto +
                                  "\n"
                                  "Volume Up\n"
                                  "# a comment in between\n"
                                  "9000 4500 560\n"
                                  "not followed by a code\n"
                                  "\n" +
                                  kPronto + "\n");
  ASSERT_EQ(r.signals.size(), 3u);
  EXPECT_EQ(r.signals[0].name, "KEY_POWER");
  EXPECT_EQ(r.signals[0].line, 2);
  EXPECT_EQ(r.signals[1].name, "Volume Up");
  EXPECT_EQ(r.signals[2].name, "");
  // A line counts as a name only when a code follows it.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 6);
  EXPECT_EQ(r.errors[0].message.rfind("unrecognised line 'not followed by", 0),
            0u);
  // Two name lines in a row: the first one is no name.
  r = vc::readText("first\nsecond\n" + kPronto + "\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 1);
  ASSERT_EQ(r.signals.size(), 1u);
  EXPECT_EQ(r.signals[0].name, "second");
  // A line before a pasted raw_codes block is no name either, and the code
  // after the block has none.
  r = vc::readText(
      "not a name\nbegin raw_codes\n  name X\n  500 500 500\n"
      "end raw_codes\n" +
      kPronto + "\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 1);
  ASSERT_EQ(r.signals.size(), 2u);
  EXPECT_EQ(r.signals[0].name, "X");
  EXPECT_EQ(r.signals[1].name, "");
  // The name of a code that cannot be read goes with its error.
  r = vc::readText("KEY_X: 0200 006D 0001 0000 0156 00AB\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].name, "KEY_X");
}

TEST(Mode2Output, LinesAroundACaptureAreSkipped) {
  vc::ReadResult r = vc::readText(
      "Using driver default on device /dev/lirc0\n"
      "Trying device: /dev/lirc0\n"
      "Using device: /dev/lirc0\n"
      "Warning: Running as root.\n"
      "space 16777215\n"
      "pulse 900\n"
      "space 900\n"
      "pulse 900\n"
      "timeout 125000\n"
      "Using something else\n");
  ASSERT_EQ(r.signals.size(), 1u);
  EXPECT_EQ(r.signals[0].line, 6);
  // A genuinely unreadable line is still reported with its line.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 10);
  // Forced mode2 skips them too.
  r = vc::readText("Warning: Running as root.\npulse 900\n",
                   InputFormat::kMode2);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.signals.size(), 1u);
}

TEST(Mode2Output, ColumnsAreOneSignalUpToALongSpace) {
  // mode2 -m: the silence before the capture, then right-aligned columns;
  // a space of exactly 100 ms stays inside the signal, a longer one ends
  // it.
  vc::ReadResult r = vc::readText(
      " 16777215\n"
      "\n"
      "     9000     4500      560      560      560   100000\n"
      "      560   100001\n"
      "      700      700\n"
      "\n"
      "      800      800\n");
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(r.signals.size(), 3u);
  EXPECT_EQ(r.signals[0].line, 3);
  EXPECT_EQ(r.signals[0].durations,
            (std::vector<int>{9000, 4500, 560, 560, 560, 100000, 560, 100001}));
  EXPECT_EQ(r.signals[0].format, InputFormat::kMode2);
  EXPECT_EQ(r.signals[1].durations, (std::vector<int>{700, 700}));
  EXPECT_EQ(r.signals[1].line, 5);
  // A blank line ends a signal as well.
  EXPECT_EQ(r.signals[2].line, 7);
}

TEST(Mode2Output, ColumnsAfterTheSilenceNeedNoIndent) {
  // Once columns have begun (here with the silence before the capture),
  // lines of numbers continue them until a line of another shape.
  vc::ReadResult r = vc::readText(
      "16777215\n"
      "9000 4500 560 560\n"
      "\n"
      "560 1690 560 120000\n"
      "Trying device: /dev/lirc0\n"
      "900 900\n"
      "KEY_X\n"
      "500 500\n"
      "600 600\n");
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(r.signals.size(), 5u);
  EXPECT_EQ(r.signals[0].durations, (std::vector<int>{9000, 4500, 560, 560}));
  EXPECT_EQ(r.signals[1].durations, (std::vector<int>{560, 1690, 560, 120000}));
  EXPECT_EQ(r.signals[1].format, InputFormat::kMode2);
  // mode2's own lines do not end the columns.
  EXPECT_EQ(r.signals[2].durations, (std::vector<int>{900, 900}));
  EXPECT_EQ(r.signals[2].line, 6);
  // A name line ends them: raw timings one per line again.
  EXPECT_EQ(r.signals[3].name, "KEY_X");
  EXPECT_EQ(r.signals[3].format, InputFormat::kRaw);
  EXPECT_EQ(r.signals[4].line, 9);
}

TEST(Mode2Output, LoneNumberAboveALongSpaceIsTheSilenceBefore) {
  // Above 100 ms: skipped; 100 ms exactly: a signal of one pulse.
  EXPECT_TRUE(vc::readText("100001\n").signals.empty());
  EXPECT_EQ(vc::readOne("100000\n").durations,
            (std::vector<int>{100000, kGap}));
  // An indented Pronto code of decimal digits only is still Pronto.
  EXPECT_EQ(vc::readOne("  0000 0070 0001 0000 0020 0010\n").format,
            InputFormat::kPronto);
  // Lines in the first column stay one signal each, as before.
  EXPECT_EQ(vc::readText("500 500\n600 600\n").signals.size(), 2u);
}

TEST(RawCodesBlocks, OneNamedSignalPerCode) {
  vc::ReadResult r = vc::readText(
      "begin remote\n"
      "  name  tv\n"
      "  flags RAW_CODES|CONST_LENGTH\n"
      "  eps            30\n"
      "  frequency    36000\n"
      "  gap          90000\n"
      "      begin raw_codes\n"
      "\n"
      "          name KEY_POWER   # the red one\n"
      "             9000 4500 560 560\n"
      "              560 1690\n"
      "              560\n"
      "          name KEY_MUTE\n"
      "             889 889 # comment\n"
      "      end raw_codes\n"
      "end remote\n"
      "begin raw_codes\n"
      "  name KEY_ALONE\n"
      "  500 500 500\n"
      "end raw_codes\n");
  EXPECT_TRUE(r.errors.empty()) << r.errors[0].message;
  ASSERT_EQ(r.signals.size(), 3u);
  EXPECT_EQ(r.signals[0].name, "KEY_POWER");
  EXPECT_EQ(r.signals[0].line, 9);
  EXPECT_EQ(r.signals[0].format, InputFormat::kRawCodes);
  EXPECT_EQ(r.signals[0].freq, 36000);
  // A code ending with a mark gets the remote's gap; one ending with a
  // space keeps it.
  EXPECT_EQ(r.signals[0].durations,
            (std::vector<int>{9000, 4500, 560, 560, 560, 1690, 560, 90000}));
  EXPECT_EQ(r.signals[1].durations, (std::vector<int>{889, 889}));
  // Without a remote: the carrier given and the default final space.
  EXPECT_EQ(r.signals[2].freq, vespin_cli::kDefaultFreq);
  EXPECT_EQ(r.signals[2].durations, (std::vector<int>{500, 500, 500, kGap}));
}

TEST(RawCodesBlocks, ProblemsAreReportedWithTheirLine) {
  vc::ReadResult r = vc::readText(
      "begin remote\n"
      "  begin codes\n"
      "    KEY_POWER 0x10EF\n"
      "    KEY_MUTE 0x906F\n"
      "  end codes\n"
      "  begin raw_codes\n"
      "    500 500\n"
      "    name KEY_BAD\n"
      "    500 x 500\n"
      "    name KEY_EMPTY\n"
      "    name KEY_GOOD\n"
      "    500 500 500\n"
      "  end raw_codes\n"
      "end remote\n");
  ASSERT_EQ(r.errors.size(), 4u);
  EXPECT_EQ(r.errors[0].line, 2);  // once for the whole codes block
  EXPECT_EQ(r.errors[1].line, 7);
  EXPECT_EQ(r.errors[2].line, 9);
  EXPECT_EQ(r.errors[2].name, "KEY_BAD");
  EXPECT_EQ(r.errors[3].line, 10);
  EXPECT_EQ(r.errors[3].message, "raw code has no durations");
  ASSERT_EQ(r.signals.size(), 1u);
  EXPECT_EQ(r.signals[0].name, "KEY_GOOD");
}

TEST(FlipperFiles, RawEntriesAreNamedSignals) {
  vc::ReadResult r = vc::readText(
      "Filetype: IR signals file\n"
      "Version: 1\n"
      "# \n"
      "name: Power\n"
      "type: raw\n"
      "frequency: 36000\n"
      "duty_cycle: 0.330000\n"
      "data: 9000 4500 560\n"
      "# \n"
      "name: Vol_up\n"
      "type: parsed\n"
      "protocol: NEC\n"
      "address: 04 00 00 00\n"
      "command: 08 00 00 00\n"
      "# \n"
      "name: Mute\n"
      "type: raw\n"
      "data: 889 889\n"
      "name: Broken\n"
      "type: raw\n"
      "name: Last\n"
      "type: raw\n"
      "data: 900 900\n");
  ASSERT_EQ(r.signals.size(), 3u);
  EXPECT_EQ(r.signals[0].name, "Power");
  EXPECT_EQ(r.signals[0].line, 4);
  EXPECT_EQ(r.signals[0].format, InputFormat::kFlipper);
  EXPECT_EQ(r.signals[0].freq, 36000);
  EXPECT_EQ(r.signals[0].durations, (std::vector<int>{9000, 4500, 560, kGap}));
  // Without a frequency line: the carrier given.
  EXPECT_EQ(r.signals[1].name, "Mute");
  EXPECT_EQ(r.signals[1].freq, vespin_cli::kDefaultFreq);
  EXPECT_EQ(r.signals[2].name, "Last");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 21);
  EXPECT_EQ(r.errors[0].message,
            "Flipper raw entry 'Broken' has no 'data:' line");
}

TEST(BroadlinkPackets, DurationsInTicks) {
  CapturedSignal s;
  // 255 ticks fit one byte, 256 take the long form; a zero duration joins
  // its neighbours.
  ASSERT_EQ(vespin_cli::parseBroadlink(
                packet({255, 0, 1, 0, 10, 0, 0, 0, 20, 30}), 38000, s),
            "");
  EXPECT_EQ(s.format, InputFormat::kBroadlink);
  EXPECT_EQ(s.durations, (std::vector<int>{ticks(255), ticks(256),
                                           ticks(10) + ticks(20), ticks(30)}));
  // A final mark gets the default final space.
  ASSERT_EQ(vespin_cli::parseBroadlink(packet({10, 20, 30}), 0, s), "");
  EXPECT_EQ(s.durations,
            (std::vector<int>{ticks(10), ticks(20), ticks(30), kGap}));
  EXPECT_EQ(s.freq, 0);
}

TEST(BroadlinkPackets, BadPacketsSayWhy) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {packet({10, 20}, 0xB2),
       "Broadlink packet type 0xB2 is not infrared (0x26)"},
      {base64({0x26, 0, 9, 0, 10}),
       "Broadlink packet announces 9 duration bytes but holds 1"},
      {base64({0x26, 0, 2, 0, 0, 1}),
       "Broadlink packet ends inside a duration"},
      {base64({0x26, 0}),
       "Broadlink packet of 2 bytes is shorter than its "
       "4-byte header"},
      {"Jg*A", "malformed base64 character '*' in a Broadlink packet"},
      {base64({0x26, 0, 0, 0}), "Broadlink packet holds no mark"},
  };
  for (const Case& c : cases) {
    CapturedSignal s;
    EXPECT_EQ(vespin_cli::parseBroadlink(c.text, 38000, s), c.message)
        << c.text;
  }
}

TEST(BroadlinkPackets, TheStoredJsonObject) {
  const std::string p = packet({10, 20, 30, 40});
  vc::ReadResult r = vc::readText("{\n  \"tv\": {\n    \"power\": \"" + p +
                                  "\",\n    \"say \\\"hi\\\"\": \"b64:" + p +
                                  "\"\n  }\n}\n"
                                  "{\"tv\": {\"a\": \"" +
                                  p + "\", \"b\": \"" + p + "\"}}\n");
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(r.signals.size(), 4u);
  EXPECT_EQ(r.signals[0].name, "power");
  EXPECT_EQ(r.signals[0].line, 3);
  EXPECT_EQ(r.signals[1].name, "say \"hi\"");
  EXPECT_EQ(r.signals[2].name, "a");
  EXPECT_EQ(r.signals[3].name, "b");
  EXPECT_EQ(r.signals[3].line, 7);
}

TEST(PastedText, ByteOrderMarkLineEndsTabsAndNoBreakSpaces) {
  const std::string plain = "KEY_POWER " + kPronto + "\n9000 4500 560\n";
  vc::ReadResult want = vc::readText(plain);
  for (const std::string& text : std::vector<std::string>{
           "\xEF\xBB\xBFKEY_POWER " + kPronto + "\r\n9000 4500 560\r\n",
           "KEY_POWER\t0000\t006D 0001\t0000 0156 00AB\n9000\t4500 560\n",
           "KEY_POWER\xC2\xA0"
           "0000\xC2\xA0"
           "006D 0001 0000 0156 00AB\n"
           "9000\xE2\x80\xAF"
           "4500 560\n"}) {
    vc::ReadResult r = vc::readText(text);
    EXPECT_TRUE(r.errors.empty()) << text;
    ASSERT_EQ(r.signals.size(), 2u) << text;
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(r.signals[i].name, want.signals[i].name) << text;
      EXPECT_EQ(r.signals[i].durations, want.signals[i].durations) << text;
    }
  }
}

TEST(LineLimit, LongestLineIsReadOneMoreByteEndsTheInput) {
  using vespin_cli::kMaxLineBytes;
  using vespin_cli::LineSource;
  using vespin_cli::LineStatus;
  std::string line;
  {
    std::istringstream in(std::string(kMaxLineBytes, '1') + "\nnext\n");
    LineSource source(in);
    EXPECT_EQ(source.next(line), LineStatus::kLine);
    EXPECT_EQ(line.size(), kMaxLineBytes);
    EXPECT_EQ(source.next(line), LineStatus::kLine);
    EXPECT_EQ(line, "next");
    EXPECT_EQ(source.next(line), LineStatus::kEnd);
  }
  {
    std::istringstream in("first\n" + std::string(kMaxLineBytes + 1, '1') +
                          "\nnext\n");
    LineSource source(in);
    EXPECT_EQ(source.next(line), LineStatus::kLine);
    EXPECT_EQ(source.next(line), LineStatus::kTooLong);
    EXPECT_EQ(source.lineNo(), 2);
  }
  // A NUL byte marks an input that is not text (UTF-16, a binary file).
  vc::ReadResult r = vc::readText(kPronto + "\n" +
                                  std::string("9\0"
                                              "0",
                                              3) +
                                  "\n" + kPronto);
  ASSERT_EQ(r.signals.size(), 1u);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_EQ(r.errors[0].message,
            "line holds a NUL byte, so the input is not text (UTF-16?); the "
            "rest of it is not read");
}

TEST(ForcedShapes, FromSelectsTheShapeOfEveryLine) {
  const std::string p = packet({10, 20, 30, 40});
  struct Case {
    InputFormat format;
    std::string text;
    std::string name;  // of the one signal read
    InputFormat read;
  } cases[] = {
      // A Flipper file without its header.
      {InputFormat::kFlipper, "name: Power\ntype: raw\ndata: 900 900\n",
       "Power", InputFormat::kFlipper},
      // The inside of a raw_codes block without its begin line.
      {InputFormat::kRawCodes, "  name KEY_1\n  900 900 900\nend raw_codes\n",
       "KEY_1", InputFormat::kRawCodes},
      {InputFormat::kBroadlink, "KEY_B " + p + "\n", "KEY_B",
       InputFormat::kBroadlink},
      {InputFormat::kRaw, "KEY_R: 1000 0500\n", "KEY_R", InputFormat::kRaw},
      {InputFormat::kPronto, "KEY_P " + kPronto + "\n", "KEY_P",
       InputFormat::kPronto},
  };
  for (const Case& c : cases) {
    CapturedSignal s = vc::readOne(c.text, c.format);
    EXPECT_EQ(s.name, c.name) << c.text;
    EXPECT_EQ(s.format, c.read) << c.text;
  }
  // Lines of another shape are errors then.
  EXPECT_EQ(vc::readError("9000 4500\n", InputFormat::kBroadlink).line, 1);
  EXPECT_EQ(vc::readError("9000 4500\n", InputFormat::kFlipper).line, 1);
}
