// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the sample pages of the browser test into a folder: nec.html,
// raw.html, hostile.html and index.html linking them; index-3000.html, the
// index of a collection of 3,000 files; and hostile-names.json: the hostile
// code names as the browser must show them.
#include <cstdio>
#include <fstream>
#include <string>

#include "html_index.h"
#include "html_models.h"
#include "text_forms.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: html_sample_pages FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  struct Page {
    const char* file;
    hm::Model model;
  } pages[] = {{"nec.html", hm::nec_model(10)},
               {"raw.html", hm::raw_model()},
               {"hostile.html", hm::hostile_model()}};
  std::vector<tavrel::HtmlIndexEntry> entries;
  for (const Page& page : pages) {
    hm::write_page(page.model, folder + "/" + page.file);
    tavrel::HtmlIndexEntry e;
    e.input = page.model.file.configfile;
    e.link = page.file;
    e.converted = true;
    e.status = "converted";
    for (const wt::RemoteModel& r : page.model.remotes) {
      ++e.counts.remotes;
      for (const tavrel::CodeInfo& c : r.codes) {
        ++e.counts.codes;
        e.counts.failed_codes += !c.rendered;
        if (c.rendered && !c.decodings.empty()) {
          ++e.counts.decoded_codes;
          ++e.protocols[c.decodings.front().protocol];
        }
      }
    }
    entries.push_back(e);
  }
  tavrel::HtmlIndexEntry bad;
  bad.input = "remotes/<script>window.__pwned='index'</script>.conf";
  bad.status = "crashed";
  bad.message = "<img src=x onerror=\"window.__pwned='msg'\">";
  entries.push_back(bad);
  tavrel::write_html_index(folder + "/index.html", entries);

  // A collection: 3,000 files in 300 maker folders, one in ten failed.
  constexpr int kFiles = 3000, kMakers = 300, kFailedEvery = 10;
  std::vector<tavrel::HtmlIndexEntry> collection;
  for (int i = 0; i < kFiles; ++i) {
    tavrel::HtmlIndexEntry e = entries[static_cast<size_t>(i % 3)];
    e.input = "maker-" + std::to_string(i % kMakers) + "/model-" +
              std::to_string(i) + ".lircd.conf";
    if (i % kFailedEvery == kFailedEvery - 1)
      e = bad, e.input += std::to_string(i);
    collection.push_back(e);
  }
  tavrel::write_html_index(folder + "/index-3000.html", collection);

  std::ofstream names(folder + "/hostile-names.json");
  const char* separator = "[";
  for (const std::string& name : hm::hostile_names_shown()) {
    names << separator << tavrel::json_string(name);
    separator = ",\n";
  }
  names << "]\n";
  return names.good() ? 0 : 1;
}
