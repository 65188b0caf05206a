// SPDX-License-Identifier: GPL-2.0-or-later
#include "html_index.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "html_models.h"

namespace {

using hm::handler_or_style;
using hm::summary_count;
using tavrel::HtmlIndexEntry;

// The last count is codes - 1, so codes should be at least 1. The totals test relies on this: 39 +
// 11 + 19 gives its 69 decoded codes.
HtmlIndexEntry converted(const std::string& input, const std::string& link,
                         int codes,
                         std::map<std::string, long long> protocols) {
  HtmlIndexEntry e;
  e.input = input;
  e.link = link;
  e.converted = true;
  e.status = "converted";
  e.counts = {1, codes, 1, codes - 1};
  e.protocols = std::move(protocols);
  return e;
}

// Sets no link, counts or protocols; they stay as HtmlIndexEntry initialises them.
HtmlIndexEntry failed(const std::string& input, const std::string& status,
                      const std::string& message) {
  HtmlIndexEntry e;
  e.input = input;
  e.status = status;
  e.message = message;
  return e;
}

// Writes the index into a scratch directory and returns its text. The return value is built before
// dir is destroyed, so the file is read while the directory object is still alive.
std::string index_of(const std::vector<HtmlIndexEntry>& files) {
  wt::Scratch dir;
  tavrel::write_html_index(dir / "index.html", files);
  return wt::read_file(dir / "index.html");
}

// Shared by several tests, which depend on its numbers and its order: the first two entries must
// be converted ones, because the test of failed files copies just these as a list without
// failures. NEC1 appears in two files so that its count has to be summed.
const std::vector<HtmlIndexEntry>& collection() {
  static const std::vector<HtmlIndexEntry> files = {
      converted("sony/RM-ED009.lircd.conf", "sony/RM-ED009.html", 40,
                {{"Sony12", 30}, {"Sony15", 9}}),
      converted("nec/TV.lircd.conf", "nec/TV.html", 12, {{"NEC1", 11}}),
      failed("bad/crash.conf", "crashed", "the LIRC library crashed"),
      converted("philips/TV.lircd.conf", "philips/TV (2).html", 20,
                {{"RC5", 10}, {"NEC1", 9}}),
  };
  return files;
}

TEST(HtmlIndex, EveryFileWithItsCountsAndLink) {
  std::string page = index_of(collection());
  // Matches the rows of converted files and, with the optional class, of failed ones, so the
  // failed file is counted among the four.
  std::regex row("<tr class=\"f( bad)?\">");
  auto rows = std::distance(std::sregex_iterator(page.begin(), page.end(), row),
                            std::sregex_iterator());
  EXPECT_EQ(rows, 4);
  // The count cells follow the order of the counts that converted() sets: 1, 40, 1, 39.
  EXPECT_NE(
      page.find("<td class=\"path\"><a class=\"k\" href=\"sony/"
                "RM-ED009.html\">sony/RM-ED009.lircd.conf</a></td><td "
                "class=\"k stat\">converted</td><td class=\"n\">1</td><td "
                "class=\"n\">40</td><td class=\"n\">1</td><td "
                "class=\"n\">39</td><td class=\"k\">Sony12 30, Sony15 9"
                "</td>"),
      std::string::npos)
      << page;
  // The space and the parentheses of the link are percent-encoded.
  EXPECT_NE(page.find("href=\"philips/TV%20%282%29.html\""), std::string::npos);
}

TEST(HtmlIndex, TotalsAndTheCollectionsProtocols) {
  std::string page = index_of(collection());
  EXPECT_EQ(summary_count(page, "Files"), "4");
  EXPECT_EQ(summary_count(page, "Converted"), "3");
  EXPECT_EQ(summary_count(page, "Failed"), "1");
  // 40 + 12 + 20 codes; the failed file adds none.
  EXPECT_EQ(summary_count(page, "Codes"), "72");
  EXPECT_EQ(summary_count(page, "Decoded"), "69");
  // NEC1 11 + 9 = 20 comes before Sony12 30? No: 30 first, then 20.
  size_t sony = page.find(">Sony12</button> <b>30</b>");
  size_t nec = page.find(">NEC1</button> <b>20</b>");
  // Both must be found before they are compared: npos is the largest size_t, so a missing second
  // entry would pass the "less than" check below.
  ASSERT_NE(sony, std::string::npos);
  ASSERT_NE(nec, std::string::npos);
  EXPECT_LT(sony, nec);
}

TEST(HtmlIndex, FailedFilesWithTheirMessage) {
  std::string page = index_of(collection());
  // One failure is few enough for the section to be written open.
  EXPECT_NE(page.find("<details class=\"failed\" open><summary><h2>Failed "
                      "files (1)</h2></summary>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td class=\"path\">bad/crash.conf</td><td "
                      "class=\"stat\">crashed</td><td class=\"err\">the LIRC "
                      "library crashed</td></tr>"),
            std::string::npos);
  // A failed file has no link.
  EXPECT_NE(page.find("<tr class=\"f bad\"><td class=\"path k\">bad/crash.conf"
                      "</td>"),
            std::string::npos);
  // No such section when all converted.
  std::vector<HtmlIndexEntry> good(collection().begin(),
                                   collection().begin() + 2);
  // The two files here are both converted, so even the heading must be missing.
  EXPECT_EQ(index_of(good).find("Failed files"), std::string::npos);
}

// Puts markup into each kind of text an entry carries: path, link, protocol name and message. The
// checks look both for raw markup that must not appear and for the escaped form that must.
TEST(HtmlIndex, HostilePathsAreTextAndLinksStayRelative) {
  std::vector<HtmlIndexEntry> files = {
      converted("<script>alert(1)</script>.conf", "javascript:alert(1)", 1, {}),
      converted("\"><img src=x onerror=alert(1)>", "//evil.example/x.html", 1,
                {{"<b>p</b>", 1}}),
      failed("Caf\xE9.conf", "refused", "<i>bad</i> & \"worse\""),
  };
  std::string page = index_of(files);
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<b>p"), std::string::npos);
  // An empty result means that no tag has a handler or style. The "onerror=" in the second path
  // does not count as long as it stays outside any tag.
  EXPECT_EQ(handler_or_style(page), "");
  // With its colon encoded the link has no scheme, so a browser takes it as a relative path.
  EXPECT_NE(page.find("href=\"javascript%3Aalert%281%29\""), std::string::npos);
  // A leading slash gets "./" in front; otherwise "//" would make the browser read the next part
  // as a host name.
  EXPECT_NE(page.find("href=\".///evil.example/x.html\""), std::string::npos);
  EXPECT_NE(page.find("&lt;i&gt;bad&lt;/i&gt; &amp; &quot;worse&quot;"),
            std::string::npos);
  // The byte 0xE9 is not valid UTF-8 here and is written as the UTF-8 form of Latin-1 é.
  EXPECT_NE(page.find("Caf\xC3\xA9.conf"), std::string::npos);
}

// Up to 20 failed files are listed open, more are folded away.
TEST(HtmlIndex, LongListOfFailedFilesIsFolded) {
  for (int failures : {20, 21}) {
    std::vector<HtmlIndexEntry> files(static_cast<size_t>(failures),
                                      failed("x.conf", "failed", "bad"));
    std::string page = index_of(files);
    std::string open = "<details class=\"failed\" open>";
    // Compares two truth values: the open tag must be there for 20 failures and must be missing
    // for 21.
    EXPECT_EQ(page.find(open) != std::string::npos, failures == 20) << failures;
    // The heading gives the full count whether or not the list is folded.
    EXPECT_NE(page.find("Failed files (" + std::to_string(failures) + ")"),
              std::string::npos);
  }
}

// The index of a whole collection stays a page a browser opens at once.
TEST(HtmlIndex, SizeForThreeThousandFiles) {
  // The numbers spread the files over 300 directories, ten in each, so paths differ as in a real
  // collection.
  std::vector<HtmlIndexEntry> files;
  for (int i = 0; i < 3000; ++i)
    files.push_back(converted("maker" + std::to_string(i % 300) + "/model-" +
                                  std::to_string(i) + ".lircd.conf",
                              "maker/model-" + std::to_string(i) + ".html", 40,
                              {{"NEC1", 30}, {"RC5", 5}, {"Sony12", 4}}));
  std::string page = index_of(files);
  // This allows about 500 bytes for each file, the fixed parts of the page included.
  EXPECT_LT(page.size(), 1500000u);
  // 3000 files of 40 codes each.
  EXPECT_EQ(summary_count(page, "Codes"), "120000");
}

}  // namespace
