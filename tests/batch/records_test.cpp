// The texts of a batch run: the counts record a worker sends, the progress
// line, the summaries and the option numbers.
#include <gtest/gtest.h>

#include "batch/batch_settings.h"
#include "batch/convert_one.h"
#include "batch/counting_writer.h"
#include "batch/progress.h"
#include "batch/summary.h"
#include "batch/workers.h"

namespace {

using tavrel::FileResult;
using tavrel::FileStatus;

TEST(CountingWriter, CountsWhatTheSummaryShows) {
  tavrel::CountingWriter counter;
  counter.begin_file({});
  counter.begin_remote({});
  // Relies on "rendered" being false by default.
  tavrel::CodeInfo failed;  // not rendered
  counter.code(failed);
  tavrel::CodeInfo plain;
  plain.rendered = true;
  counter.code(plain);
  tavrel::CodeInfo decoded = plain;
  decoded.decodings.resize(2);
  decoded.decodings[0].protocol = "NEC";
  decoded.decodings[1].protocol = "NEC1";  // only the first one counts
  // The same code sent twice counts twice, which gives 4 codes in all: one failed, one plain and
  // two decoded. Failed codes are part of the total, and NEC1 must not appear among the protocols.
  counter.code(decoded);
  counter.code(decoded);
  counter.end_remote();
  // A remote without codes still counts as a remote.
  counter.begin_remote({});
  counter.end_remote();
  counter.end_file();
  EXPECT_EQ(counter.counts().remotes, 2);
  EXPECT_EQ(counter.counts().codes, 4);
  EXPECT_EQ(counter.counts().failed_codes, 1);
  EXPECT_EQ(counter.counts().decoded_codes, 2);
  EXPECT_EQ(counter.protocols(), (tavrel::ProtocolCounts{{"NEC", 2}}));
}

TEST(ResultRecord, RoundTrip) {
  FileResult r;
  // Four different numbers, so that two fields swapped between writing and reading would show.
  r.counts = {3, 40, 2, 30};
  // Protocol names may hold dashes, digits and a question mark, and these must survive the text
  // form.
  r.protocols = {{"NEC", 20}, {"RC6-6-20", 9}, {"Gap-560-1690-32?", 1}};
  FileResult back;
  ASSERT_TRUE(tavrel::read_result_record(tavrel::result_record(r), &back));
  EXPECT_EQ(back.counts.remotes, 3);
  EXPECT_EQ(back.counts.codes, 40);
  EXPECT_EQ(back.counts.failed_codes, 2);
  EXPECT_EQ(back.counts.decoded_codes, 30);
  EXPECT_EQ(back.protocols, r.protocols);
}

// Each text breaks the form in one way: nothing at all, three counts instead of four, counts that
// are not numbers, a protocol without a counts line before it, an unknown line, and a protocol
// count that is not a number.
TEST(ResultRecord, MalformedIsRefused) {
  for (const char* text :
       {"", "counts 1 2 3\n", "counts a b c d\n", "protocol 3 NEC\n",
        "counts 1 2 3 4\nwhat\n", "counts 1 2 3 4\nprotocol x NEC\n"}) {
    FileResult r;
    EXPECT_FALSE(tavrel::read_result_record(text, &r)) << text;
  }
}

TEST(Replaced, EveryOccurrence) {
  EXPECT_EQ(tavrel::replaced("Cannot write T: full, T", "T", "out/a.xml"),
            "Cannot write out/a.xml: full, out/a.xml");
  // Text just put in is not searched again. Otherwise replacing "a" by "aa" would find new matches
  // without end.
  EXPECT_EQ(tavrel::replaced("aaa", "a", "aa"), "aaaaaa");
  // An empty search text would match at every position, so it leaves the text as it is.
  EXPECT_EQ(tavrel::replaced("x", "", "y"), "x");
}

TEST(ProgressText, FilesCodesFailuresAndTimes) {
  tavrel::ProgressState st;
  st.total = 300;
  st.elapsed = 7;
  // With no file done there is no rate to estimate from, so the time left is omitted.
  EXPECT_EQ(tavrel::progress_text(st, 0),
            "0/300 files, 0 codes, 0 failed, 0:07 elapsed");
  // The estimate is elapsed time per finished file times the files still open: 7 s / 12 * 288 =
  // 168 s, shown as 2:48.
  st.done = 12;
  st.codes = 4821;
  st.failures = 1;
  EXPECT_EQ(tavrel::progress_text(st, 0),
            "12/300 files, 4821 codes, 1 failed, 0:07 elapsed, 2:48 left");
  // The second argument is a width that cuts the text off, here after five characters; 0 means no
  // limit, as above.
  EXPECT_EQ(tavrel::progress_text(st, 5), "12/30");
}

TEST(ClockText, MinutesThenHours) {
  EXPECT_EQ(tavrel::clock_text(0), "0:00");
  EXPECT_EQ(tavrel::clock_text(59.4), "0:59");
  // 3599 s is the last value without an hours field; from 3600 s on the minutes get two digits.
  EXPECT_EQ(tavrel::clock_text(3599), "59:59");
  EXPECT_EQ(tavrel::clock_text(3600), "1:00:00");
}

TEST(BoundedInt, RangeAndForm) {
  int v = 0;
  EXPECT_FALSE(tavrel::parse_bounded_int("0", 1, 256, &v));
  EXPECT_TRUE(tavrel::parse_bounded_int("1", 1, 256, &v));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(tavrel::parse_bounded_int("256", 1, 256, &v));
  EXPECT_FALSE(tavrel::parse_bounded_int("257", 1, 256, &v));
  // The range is 0 to 1000 here, so "+1", " 1", "1 " and "1x" fail for their form and not for
  // their value. The last text is larger than a 64-bit integer can hold and must not wrap into the
  // range.
  for (const char* bad :
       {"", "-1", "+1", " 1", "1 ", "1x", "0x10", "99999999999999999999"})
    EXPECT_FALSE(tavrel::parse_bounded_int(bad, 0, 1000, &v)) << bad;
}

tavrel::BatchReport sample_report() {
  tavrel::BatchReport report;
  report.outdir = "out";
  report.format = "xml";
  tavrel::BatchEntry ok{"in/a.conf", "a.xml", {}};
  ok.result.status = FileStatus::kConverted;
  ok.result.counts = {2, 10, 1, 8};
  ok.result.protocols = {{"NEC", 6}, {"RC5", 2}};
  // A copy of ok, so counts add up to exactly twice the values above, while the protocols are
  // replaced to differ between the files.
  tavrel::BatchEntry ok2 = ok;
  ok2.input = "in/b.conf";
  ok2.output = "b.xml";
  ok2.result.protocols = {{"RC5", 7}, {"Sony12", 1}};
  tavrel::BatchEntry bad{"in/c.conf", "c.xml", {}};
  bad.result.status = FileStatus::kFailed;
  bad.result.message = "parsing of config file failed";
  // Has the same message as bad, so the two have to appear as one group of 2.
  tavrel::BatchEntry bad2 = bad;
  bad2.input = "in/d.conf";
  tavrel::BatchEntry hung{"in/e.conf", "e.xml", {}};
  hung.result.status = FileStatus::kTimedOut;
  hung.result.message = "stopped after 60 s without a result";
  report.files = {ok, ok2, bad, bad2, hung};
  report.problems = {{"missing", "cannot read: No such file or directory"}};
  report.duplicates = 1;
  return report;
}

// Sums over the sample: 2 + 2 remotes, 10 + 10 codes, 8 + 8 decoded. Protocols are ordered by
// total and not by name: RC5 has 2 + 7 = 9 and comes before NEC with 6. The totals 9 + 6 + 1 match
// the 16 decoded codes.
TEST(SummaryText, CountsGroupsAndProtocols) {
  EXPECT_EQ(tavrel::summary_text(sample_report()),
            "Batch: 2 of 5 files converted into out.\n"
            "Not converted: 3 (failed 2, crashed 0, timed out 1), by message:\n"
            "     2  parsing of config file failed\n"
            "     1  stopped after 60 s without a result\n"
            "Paths that gave no file: 1, by message:\n"
            "     1  cannot read: No such file or directory\n"
            "Files reached more than once, converted once: 1.\n"
            "Remotes 4, codes 20, codes LIRC could not render 2, codes with a "
            "decoding 16.\n"
            "Protocols by first decoding: RC5 9, NEC 6, Sony12 1.\n");
}

TEST(SummaryText, StoppedRunTellsWhatIsLeft) {
  tavrel::BatchReport report = sample_report();
  // Turns the timed-out entry into an interrupted one; it is the single file reported as not done.
  report.files[4].result.status = FileStatus::kInterrupted;
  report.signal = 15;
  std::string text = tavrel::summary_text(report);
  EXPECT_NE(text.find("Stopped by signal 15 (Terminated); 1 files not done.\n"),
            std::string::npos)
      << text;
}

TEST(SummaryText, OnlyTheMostFrequentProtocols) {
  tavrel::BatchReport report;
  report.outdir = "o";
  tavrel::BatchEntry e{"a", "a.xml", {}};
  e.result.status = FileStatus::kConverted;
  // The loop includes kSummaryTop itself, which makes one protocol more than the summary lists.
  // With 10 listed, P9 has 100 - 9 = 91 and is the last shown, and P10 with 90 is dropped.
  for (int k = 0; k <= static_cast<int>(tavrel::kSummaryTop); ++k)
    e.result.protocols["P" + std::to_string(k)] = 100 - k;
  report.files = {e};
  std::string text = tavrel::summary_text(report);
  EXPECT_NE(text.find("P9 91 (10 of 11).\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("P10"), std::string::npos);
}

}  // namespace
