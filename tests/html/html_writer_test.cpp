/*
 * Renders whole models to a file and checks the text of the page that comes back. The models
 * supply known codes, so rows, counts and decodings can be compared with exact markup; other tests
 * cover empty models, hostile texts, a path that cannot be opened and the size of large pages.
 * Each page is written to its own scratch directory, and the tests share no state.
 */
#include "html_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "html_models.h"
#include "html_page.h"

namespace {

using hm::count;
using hm::handler_or_style;
using hm::summary_count;

// The text is read into the return value before dir is destroyed.
std::string page_of(const hm::Model& model) {
  wt::Scratch dir;
  hm::write_page(model, dir / "page.html");
  return wt::read_file(dir / "page.html");
}

TEST(HtmlWriter, OneRowPerCodeWithItsWaveformAndPronto) {
  hm::Model model = hm::nec_model(10);
  std::string page = page_of(model);
  EXPECT_EQ(count(page, "<tr class=\"f\">"), 10u);
  EXPECT_EQ(count(page, "<path class=\"m\""), 10u);
  EXPECT_EQ(count(page, "<button class=\"copy\""), 10u);
  // The first code has command 0x10, so its code number is 0x10EF, and mirroring its bytes gives
  // device 4, subdevice 251 and OBC 8.
  const tavrel::CodeInfo& power = model.remotes[0].codes[0];
  EXPECT_NE(page.find("<td class=\"k name\">KEY_POWER</td><td class=\"num\">"
                      "0x000010EF</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<code>" + power.ccf + "</code>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"k proto\">NEC1</span> dev 4 sub 251 OBC 8 "
                      "hex EF</li>"),
            std::string::npos);
  // The remote's parameters, zeros greyed.
  EXPECT_NE(page.find("<th>pre_data</th><td>8415</td>"), std::string::npos);
  EXPECT_NE(page.find("<th>pthree</th><td class=\"z\">0</td>"),
            std::string::npos);
}

TEST(HtmlWriter, SummaryCountsTheWholeFile) {
  std::string page = page_of(hm::raw_model());
  EXPECT_EQ(summary_count(page, "Remotes"), "1");
  // The code that could not be rendered counts as a code but not as a rendered one, hence 4 and 3.
  // Only one of them has a decoding.
  EXPECT_EQ(summary_count(page, "Codes"), "4");
  EXPECT_EQ(summary_count(page, "Rendered"), "3");
  EXPECT_EQ(summary_count(page, "Decoded"), "1");
  EXPECT_NE(page.find("<button class=\"pf\" type=\"button\">Halvard</button> "
                      "<b>1</b>"),
            std::string::npos);
  // After the rows, which it counts; the style shows it first.
  EXPECT_GT(page.find("id=\"summary\""), page.rfind("<tr class=\"f\">"));
  EXPECT_NE(tavrel::html_style().find("#summary{order:-1}"), std::string::npos);
}

TEST(HtmlWriter, CodesWithoutRenderingOrDecoding) {
  std::string page = page_of(hm::raw_model());
  // For a code without a rendering the decoding cell is left empty; the words "no decoding" are
  // kept for codes that were rendered but not recognised.
  EXPECT_NE(page.find("KEY_BROKEN</td><td class=\"num\">0x00000003</td><td "
                      "class=\"dec\"></td><td><span class=\"none\">LIRC could "
                      "not render this code</span>"),
            std::string::npos);
  EXPECT_NE(page.find("KEY_SPEED</td><td class=\"num\">0x00000001</td><td "
                      "class=\"dec\"><span class=\"none\">no decoding</span>"),
            std::string::npos);
  // The learned timer code's long gaps are shortened.
  EXPECT_NE(page.find("data-long=\"23:45000 47:45000\""), std::string::npos);
}

TEST(HtmlWriter, RemoteWithoutCodesAndFileWithoutRemotes) {
  hm::Model model = hm::nec_model(0);
  std::string page = page_of(model);
  EXPECT_NE(page.find("This remote has no codes."), std::string::npos);
  // The same model is used again without its remote, to get the message for the whole file instead
  // of the one for a remote.
  model.remotes.clear();
  page = page_of(model);
  EXPECT_NE(page.find("No remote was converted."), std::string::npos);
  EXPECT_EQ(summary_count(page, "Codes"), "0");
  // "</html>" and the newline are 8 characters, so the page must be complete even with nothing in
  // it.
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

// Every configuration text is escaped wherever it lands; nothing from it
// can open an element, end an attribute or add a handler or a style.
TEST(HtmlWriter, HostileTextsStayText) {
  std::string page = page_of(hm::hostile_model());
  // The page has one script and one style element of its own; a second would come from the model's
  // texts.
  EXPECT_EQ(count(page, "<script"), 1u);
  EXPECT_EQ(count(page, "<style"), 1u);
  for (const char* element :
       {"<img", "<svg onload", "<b>proto", "<b>evil", "<i>", "<!--"})
    EXPECT_EQ(page.find(element), std::string::npos) << element;
  EXPECT_EQ(handler_or_style(page), "");
  EXPECT_NE(page.find("&lt;script&gt;window.__pwned='remote'&lt;/script&gt;"),
            std::string::npos);
  EXPECT_NE(page.find("Caf\xC3\xA9 \xC3\xBF\xC3\xBE bytes"), std::string::npos);
  EXPECT_NE(page.find("&lt;i&gt;error&lt;/i&gt; &amp; more"),
            std::string::npos);
  EXPECT_NE(page.find("<title>remotes/&lt;b&gt;evil&lt;/b&gt;&amp;&quot;"
                      "quoted&quot;.conf"),
            std::string::npos);
}

TEST(HtmlWriterDeath, UnwritablePathEndsTheRun) {
  // The statement runs in a child process, so its exit does not end the tests. The pattern is
  // anchored at both ends, so the message must be all that is written to stderr.
  EXPECT_EXIT(
      hm::write_page(hm::nec_model(1), "/nonexistent/dir/page.html"),
      testing::ExitedWithCode(1),
      "^Cannot open /nonexistent/dir/page.html for writing, exiting.\n$");
}

// A page for a 300-code remote stays well under a megabyte, for NEC codes
// and for learned codes of 200 durations each.
TEST(HtmlWriter, PageSizeOfALargeRemote) {
  EXPECT_LT(page_of(hm::nec_model(300)).size(), 1000000u);
  hm::Model model = hm::raw_model();
  wt::RemoteModel& remote = model.remotes[0];
  // A copy, not a reference: the assign() below replaces the elements of the vector it came from.
  tavrel::CodeInfo code = remote.codes[0];
  code.durations.clear();
  // Marks fall from 1290 to 1092 and spaces rise from 421 to 619, so the durations do not simply
  // repeat.
  for (int i = 0; i < 200; ++i)
    code.durations.push_back(i % 2 ? 420 + i : 1290 - i);
  // The words must be made again, as those copied with the code belong to the old durations.
  code.ccf = hm::pronto_words(38000, code.durations, 7900);
  remote.codes.assign(300, code);
  // This allows about 5000 bytes for each code, against some 3300 for the shorter NEC codes above.
  EXPECT_LT(page_of(model).size(), 1500000u);
}

}  // namespace
