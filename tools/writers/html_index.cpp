// SPDX-License-Identifier: GPL-2.0-or-later
#include "html_index.h"

#include "html_page.h"
#include "settings.h"
#include "xml_writer.h"

namespace tavrel {

namespace {

// Up to this many failed files, their list is shown open; a longer one is
// folded so that the list of all files stays near the top.
constexpr long long kFailedListedOpen = 20;

// Totals of the whole collection.
struct Totals {
  long long converted = 0;
  long long failed = 0;
  long long remotes = 0;
  long long codes = 0;
  long long failed_codes = 0;
  long long decoded_codes = 0;
  std::map<std::string, long long> protocols;
};

// Sums the entries in one pass. Failed files are included, so whatever counts and protocols they
// carry also enter the totals.
Totals totals_of(const std::vector<HtmlIndexEntry>& files) {
  Totals t;
  for (const HtmlIndexEntry& f : files) {
    // The conditional picks one of the two counters itself, not a copy, so each file raises
    // exactly one and their sum is the number of files.
    ++(f.converted ? t.converted : t.failed);
    t.remotes += f.counts.remotes;
    t.codes += f.counts.codes;
    t.failed_codes += f.counts.failed_codes;
    t.decoded_codes += f.counts.decoded_codes;
    // A protocol seen for the first time starts at zero in the map before its count is added.
    for (const auto& [protocol, count] : f.protocols)
      t.protocols[protocol] += count;
  }
  return t;
}

std::string summary_html(const Totals& t) {
  return summary_section({{"Files", t.converted + t.failed},
                          {"Converted", t.converted},
                          {"Failed", t.failed},
                          {"Remotes", t.remotes},
                          {"Codes", t.codes},
                          {"Not rendered", t.failed_codes},
                          {"Decoded", t.decoded_codes}},
                         t.protocols);
}

// The input path, linked to its page when it has one; a filter key.
std::string file_cell(const HtmlIndexEntry& f) {
  std::string name = html_text(f.input);
  // The class k marks the texts the page's script searches. It sits on the cell here and on the
  // link below, so the path is found once in either case.
  if (f.link.empty()) return "<td class=\"path k\">" + name + "</td>";
  return "<td class=\"path\"><a class=\"k\" href=\"" +
         html_text(link_target(f.link)) + "\">" + name + "</a></td>";
}

// The class f makes the row one the filter can hide and count; bad adds the warning colour to its
// status cell.
std::string file_row(const HtmlIndexEntry& f) {
  auto n = [](long long value) {
    return "<td class=\"n\">" + std::to_string(value) + "</td>";
  };
  std::string row = f.converted ? "<tr class=\"f\">" : "<tr class=\"f bad\">";
  row += file_cell(f);
  row += "<td class=\"k stat\">" + html_text(f.status) + "</td>";
  row += n(f.counts.remotes) + n(f.counts.codes) + n(f.counts.failed_codes) +
         n(f.counts.decoded_codes);
  // The whole cell is one filter key. It takes in the protocol names, their counts and the error
  // message appended below, so a query can match a word of the message too.
  row += "<td class=\"k\">";
  bool first = true;
  for (const auto& [protocol, count] : f.protocols) {
    if (!first) row += ", ";
    first = false;
    row += html_text(protocol) + " " + std::to_string(count);
  }
  if (!f.converted && !f.message.empty())
    row += "<span class=\"err\">" + html_text(f.message) + "</span>";
  row += "</td></tr>\n";
  return row;
}

// With 20 failures the list is open, with 21 it is folded. Its rows lack the class f, so the
// filter neither hides them nor counts them, and a failed file still appears in the main table as
// well.
std::string failed_html(const std::vector<HtmlIndexEntry>& files,
                        long long failed) {
  std::string text = failed <= kFailedListedOpen
                         ? "<details class=\"failed\" open>"
                         : "<details class=\"failed\">";
  text +=
      "<summary><h2>Failed files (" + std::to_string(failed) +
      ")</h2></summary>\n<table>\n"
      "<thead><tr><th>File</th><th>Status</th><th>Message</th></tr></thead>\n"
      "<tbody>\n";
  for (const HtmlIndexEntry& f : files)
    if (!f.converted)
      text += "<tr><td class=\"path\">" + html_text(f.input) +
              "</td><td class=\"stat\">" + html_text(f.status) +
              "</td><td class=\"err\">" + html_text(f.message) + "</td></tr>\n";
  text += "</tbody></table>\n</details>\n";
  return text;
}

}  // namespace

// The totals come first because both the summary and the decision to show the failed list depend
// on them. The ids filter and shown in the markup below are the ones the script looks up; without
// both, the filter box does nothing.
std::string html_index_page(const std::vector<HtmlIndexEntry>& files) {
  Totals totals = totals_of(files);
  // The three escaped bytes are an en dash in UTF-8. The space after them also ends the last hex
  // escape, which would otherwise swallow any hex digit that followed.
  std::string text = html_head("Converted remotes \xE2\x80\x93 tavrel");
  text += "<header>\n<h1>Converted remotes</h1>\n</header>\n";
  text += summary_html(totals);
  if (totals.failed > 0) text += failed_html(files, totals.failed);
  text +=
      "<div class=\"bar\"><input id=\"filter\" type=\"search\" "
      "placeholder=\"Filter by path, status or protocol\" "
      "aria-label=\"Filter by path, status or protocol\" autocomplete=\"off\">"
      "<span id=\"shown\"></span></div>\n<main>\n"
      "<table class=\"files\"><colgroup><col><col class=\"f-stat\"><col "
      "class=\"f-n\"><col class=\"f-n\"><col class=\"f-n\"><col "
      "class=\"f-n\"><col class=\"f-prot\"></colgroup>\n"
      "<thead><tr><th>File</th><th>Status</th><th class=\"n\">Remotes</th>"
      "<th class=\"n\">Codes</th><th class=\"n\">Not rendered</th>"
      "<th class=\"n\">Decoded</th><th>Protocols (first decoding)</th></tr>"
      "</thead>\n<tbody>\n";
  for (const HtmlIndexEntry& f : files) text += file_row(f);
  text += "</tbody></table>\n</main>\n" + html_tail();
  return text;
}

void write_html_index(const std::string& path,
                      const std::vector<HtmlIndexEntry>& files) {
  // The page is composed whole in memory and written in one call, after the file has been opened.
  XmlOutput out;
  if (!out.open(path))
    fatal("Cannot open %s for writing, exiting.\n", path.c_str());
  out.write(html_index_page(files));
  out.close();
}

}  // namespace tavrel
