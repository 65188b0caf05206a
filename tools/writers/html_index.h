// SPDX-License-Identifier: GPL-2.0-or-later
// The index page of a batch run in HTML: every file with its status and
// counts, linked to its page; the files that failed with their message;
// the protocols of the whole collection. A filter box narrows the list.
#ifndef TAVREL_TOOLS_WRITERS_HTML_INDEX_H
#define TAVREL_TOOLS_WRITERS_HTML_INDEX_H

#include <map>
#include <string>
#include <vector>

#include "conversion_model.h"

namespace tavrel {

struct HtmlIndexEntry {
  std::string input;  // the configuration file's path as given
  // Its page, relative to the folder of the index; empty when there is
  // none (a failed file).
  std::string link;
  bool converted = false;  // the page was written
  std::string status;      // shown as is: "converted", "crashed", ...
  std::string message;     // what went wrong, for a failed file
  ConversionCounts counts;
  // Codes per protocol of their first decoding.
  std::map<std::string, long long> protocols;
};

// The index page of the files, in the order given.
std::string html_index_page(const std::vector<HtmlIndexEntry>& files);

// Writes the index page at path. A failure to open or write ends the run
// with a message, as for any page.
void write_html_index(const std::string& path,
                      const std::vector<HtmlIndexEntry>& files);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_HTML_INDEX_H
