// SPDX-License-Identifier: GPL-2.0-or-later
// The HTML report of real conversions: tavrel run with --format=html on the
// shipped examples and on names that need escaping, read back against the
// XML document of the same configuration.
#include <gtest/gtest.h>

#include <filesystem>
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

// A link target with its percent-encoding undone.
std::string percent_decoded(const std::string& link) {
  std::string path;
  for (size_t i = 0; i < link.size(); ++i) {
    if (link[i] == '%' && i + 2 < link.size()) {
      path += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += link[i];
    }
  }
  return path;
}

// Batch mode in HTML writes index.html beside the pages: every file, each
// converted one linked to the page that is there.
TEST(HtmlTavrel, BatchIndexLinksEveryPage) {
  tt::TempDir dir;
  std::string tree = dir / "in", out = dir / "out";
  std::filesystem::create_directories(tree + "/a");
  tt::write_file(tree + "/a/nec-tv.lircd.conf",
                 tt::read_file(tt::example("nec-tv.lircd.conf")));
  tt::write_file(tree + "/a/b c&<d>'%41.lircd.conf",
                 tt::read_file(tt::example("rc5-amp.lircd.conf")));
  tt::write_file(tree + "/broken.lircd.conf", "begin remote\n");
  tt::Run run =
      tt::tavrel({"--batch=" + out, "--format=html", "--quiet", tree});
  EXPECT_EQ(run.status, 1) << run.err;  // the broken file
  std::string index = tt::read_file(out + "/index.html");
  std::vector<std::string> links =
      all(index, "<a class=\"k\" href=\"([^\"]*)\"");
  EXPECT_EQ(links,
            (std::vector<std::string>{"a/b%20c%26%3Cd%3E%27%2541.lircd.html",
                                      "a/nec-tv.lircd.html"}));
  for (const std::string& link : links)
    EXPECT_TRUE(tt::exists(out + "/" + percent_decoded(link))) << link;
  EXPECT_EQ(hm::summary_count(index, "Files"), "3");
  EXPECT_EQ(hm::summary_count(index, "Failed"), "1");
  EXPECT_NE(index.find("broken.lircd.conf</td><td class=\"stat\">failed</td>"),
            std::string::npos);
  EXPECT_EQ(hm::handler_or_style(index), "");

  // Other formats get no index.
  tt::TempDir xml;
  tt::tavrel({"--batch=" + xml.path(), "--quiet", tree + "/a"});
  EXPECT_FALSE(tt::exists(xml / "index.html"));
  EXPECT_TRUE(tt::exists(xml / "nec-tv.lircd.xml"));
}

}  // namespace
