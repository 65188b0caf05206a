// The HTML report of real conversions: tavrel run with --format=html on the
// shipped examples and on names that need escaping, read back against the
// XML document of the same configuration.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "html_models.h"
#include "tool_test_support.h"

namespace {

// The first group of every match of re in text.
std::vector<std::string> all(const std::string& text, const std::string& re) {
  std::vector<std::string> found;
  std::regex r(re);
  for (std::sregex_iterator it(text.begin(), text.end(), r), end; it != end;
       ++it)
    found.push_back((*it)[1].str());
  return found;
}

// The page and the XML document of one configuration.
struct Outputs {
  std::string page;
  std::string xml;
};

Outputs convert(const std::string& config) {
  tt::TempDir dir;
  tt::Run html = tt::tavrel({"-f", "html", config}, tt::in_dir(dir.path()));
  tt::Run xml = tt::tavrel({"-o", "-", config});
  EXPECT_EQ(html.status, 0) << html.err;
  EXPECT_EQ(xml.status, 0) << xml.err;
  std::string base = config.substr(config.rfind('/') + 1);
  base.erase(base.rfind('.'));
  EXPECT_EQ(html.err,
            "HTML export ./" + base + ".html successfully created.\n");
  return {tt::read_file(dir / (base + ".html")), xml.out};
}

// Every code of the XML document is a row of the page with the same name,
// number, protocols and Pronto line, in the same order. Both escape names
// with xml_escape, so the texts compare as they are.
void expect_same_codes(const Outputs& o) {
  std::vector<std::string> xml_names =
      all(o.xml, "<(?:failed)?code name=\"([^\"]*)\"");
  std::vector<std::string> page_names =
      all(o.page, "<td class=\"k name\">([^<]*)</td>");
  EXPECT_EQ(page_names, xml_names);
  EXPECT_GT(page_names.size(), 0u);
  std::vector<std::string> xml_numbers =
      all(o.xml, "codeno=\"0x00000000([0-9A-F]{8})\"");
  std::vector<std::string> page_numbers =
      all(o.page, "<td class=\"num\">0x([0-9A-F]{8})</td>");
  EXPECT_EQ(page_numbers, xml_numbers);
  EXPECT_EQ(all(o.page, "<span class=\"k proto\">([^<]*)</span>"),
            all(o.xml, "<decoding protocol=\"([^\"]*)\""));
  EXPECT_EQ(all(o.page, "<code>([^<]*)</code>"),
            all(o.xml, "<ccf>([^<]*)</ccf>"));
  EXPECT_EQ(hm::count(o.page, "<path class=\"m\""), hm::count(o.xml, "<ccf>"));
}

TEST(HtmlTavrel, ExamplesGiveOneRowPerCode) {
  for (const char* example :
       {"nec-tv.lircd.conf", "raw-fan.lircd.conf", "rc5-amp.lircd.conf"}) {
    SCOPED_TRACE(example);
    Outputs o = convert(tt::example(example));
    expect_same_codes(o);
    EXPECT_EQ(hm::summary_count(o.page, "Codes"),
              std::to_string(hm::count(o.xml, "<code ") +
                             hm::count(o.xml, "<failedcode ")));
  }
}

TEST(HtmlTavrel, NamesThatNeedEscapingStayText) {
  Outputs o = convert(tt::fixture("special-names.lircd.conf"));
  expect_same_codes(o);
  EXPECT_EQ(hm::handler_or_style(o.page), "");
  EXPECT_NE(o.page.find("<h2>Remote Rock&amp;Roll_&lt;Box&gt;</h2>"),
            std::string::npos);
}

TEST(HtmlTavrel, StandardOutput) {
  tt::Run run =
      tt::tavrel({"-f", "html", "-o", "-", tt::example("nec-tv.lircd.conf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_EQ(run.out.substr(run.out.size() - 8), "</html>\n");
}

TEST(HtmlTavrel, UnwritableOutputIsRefused) {
  tt::TempDir dir;
  std::string path = dir / "missing/page.html";
  tt::Run run =
      tt::tavrel({"-f", "html", "-o", path, tt::example("nec-tv.lircd.conf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("successfully"), std::string::npos);
  EXPECT_FALSE(tt::exists(path));
}

}  // namespace
