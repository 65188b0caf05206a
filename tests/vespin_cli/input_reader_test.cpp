// Reading whole inputs: the format of every line detected or forced,
// comments and blank lines, and errors that leave the other lines readable.
#include "input_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_text.h"

namespace {

using vespin_cli::detectFormat;
using vespin_cli::InputFormat;

}  // namespace

TEST(InputReader, DetectsTheFormatOfEachLine) {
  EXPECT_EQ(detectFormat("0000 006D 0001 0000 0156 00AB"),
            InputFormat::kPronto);
  // Short forms count as Pronto too, so a first word other than 0000 does not rule the format out.
  EXPECT_EQ(detectFormat("5000 0073 0000 0001 0001 0001"),
            InputFormat::kPronto);
  // Four-digit leading words alone do not make a line Pronto: 9000 and 4500 would fit, yet this
  // line must come out raw.
  EXPECT_EQ(detectFormat("9000 4500 560 560"), InputFormat::kRaw);
  EXPECT_EQ(detectFormat("+9000 -4500"), InputFormat::kRaw);
  // Raw timings may also start with a space, written as a negative number.
  EXPECT_EQ(detectFormat("-20000 +9000"), InputFormat::kRaw);
  EXPECT_EQ(detectFormat("pulse 9000"), InputFormat::kMode2);
  EXPECT_EQ(detectFormat("space 4500"), InputFormat::kMode2);
  EXPECT_EQ(detectFormat("timeout 125000"), InputFormat::kMode2);
  // kAuto as a result means that the line matched no format.
  EXPECT_EQ(detectFormat("Using driver default"), InputFormat::kAuto);
}

TEST(InputReader, MixedInputInOrderWithLineNumbers) {
  vc::ReadResult r = vc::readText(
      "# a comment\r\n"
      "0000 006D 0001 0000 0156 00AB\r\n"
      "\n"
      "pulse 560\n"
      "space 560\n"
      "9000 4500\n"  // ends the mode2 signal before it
      "   pulse 700   \n"
      "space 700\n");
  EXPECT_TRUE(r.errors.empty());
  // The assertion ends the test on a wrong count, so the indexing below stays inside the vector.
  ASSERT_EQ(r.signals.size(), 4u);
  EXPECT_EQ(r.signals[0].format, InputFormat::kPronto);
  EXPECT_EQ(r.signals[0].line, 2);
  EXPECT_EQ(r.signals[1].format, InputFormat::kMode2);
  EXPECT_EQ(r.signals[1].line, 4);
  EXPECT_EQ(r.signals[1].durations, (std::vector<int>{560, 560}));
  EXPECT_EQ(r.signals[2].format, InputFormat::kRaw);
  EXPECT_EQ(r.signals[2].line, 6);
  EXPECT_EQ(r.signals[3].line, 7);
  // Had the raw line not ended the earlier mode2 signal, these two durations would have been
  // appended to 560, 560.
  EXPECT_EQ(r.signals[3].durations, (std::vector<int>{700, 700}));
}

TEST(InputReader, ErrorsLeaveTheOtherLinesReadable) {
  vc::ReadResult r = vc::readText(
      "9000 4500\n"
      "0000 006D 0002 0000 0156 00AB\n"
      "hello\n"
      "\n"
      "560 560\n");
  ASSERT_EQ(r.errors.size(), 2u);
  // The third word, 0002, announces two burst pairs, but only one (0156 00AB) follows.
  EXPECT_EQ(r.errors[0].line, 2);
  // The blank line after "hello" matters: directly above a code, the word would be taken as that
  // code's name instead of an error.
  EXPECT_EQ(r.errors[1].line, 3);
  EXPECT_EQ(r.errors[1].message,
            "unrecognised line 'hello': expected Pronto hex, raw timings or "
            "mode2 'pulse N' / 'space N' lines");
  ASSERT_EQ(r.signals.size(), 2u);
  EXPECT_EQ(r.signals[0].line, 1);
  EXPECT_EQ(r.signals[1].line, 5);
}

TEST(InputReader, ForcedFormatReadsEveryLineSo) {
  // Decimal timings that begin like Pronto words read as raw when asked.
  vespin_cli::CapturedSignal s =
      vc::readOne("1000 0500 560 560", InputFormat::kRaw);
  // The leading zero does not switch to octal: 0500 gives 500, not 320.
  EXPECT_EQ(s.durations, (std::vector<int>{1000, 500, 560, 560}));
  EXPECT_EQ(vc::readError("1000 0500 560 560").message,
            "Pronto layout word 1000 is not a learned code (0000 or 0100) nor "
            "a short form (5000, 5001, 900A); other layouts are not read");
  // Timings forced to Pronto are Pronto errors.
  EXPECT_EQ(vc::readError("9000 4500 560 560", InputFormat::kPronto).message,
            "Pronto layout word 9000 is not a learned code (0000 or 0100) nor "
            "a short form (5000, 5001, 900A); other layouts are not read");
  EXPECT_EQ(vc::readError("9000 4500", InputFormat::kMode2).message,
            "malformed mode2 line: expected 'pulse N', 'space N' or "
            "'timeout N'");
}

TEST(InputReader, CarrierGoesToRawAndMode2Signals) {
  // The last argument is the carrier for formats that state none; 0 has to come back unchanged.
  vc::ReadResult r =
      vc::readText("500 500\npulse 500\n0000 0073 0001 0000 0010 0010\n",
                   InputFormat::kAuto, 0);
  ASSERT_EQ(r.signals.size(), 3u);
  EXPECT_EQ(r.signals[0].freq, 0);
  EXPECT_EQ(r.signals[1].freq, 0);
  // Word 0073 is 115 units of about 0.241246 µs, a period of 27.743 µs, hence 36045 Hz; the 0
  // passed in is ignored.
  EXPECT_EQ(r.signals[2].freq, 36045);  // Pronto's own carrier
}

TEST(InputReader, EmptyInputHasNoSignal) {
  vc::ReadResult r = vc::readText("");
  EXPECT_TRUE(r.signals.empty());
  EXPECT_TRUE(r.errors.empty());
  // Input holding just comments and blank lines counts as empty, not as an error.
  r = vc::readText("\n# nothing\n\n");
  EXPECT_TRUE(r.signals.empty());
  EXPECT_TRUE(r.errors.empty());
}
