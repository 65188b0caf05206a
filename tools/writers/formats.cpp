/*
 * Holds the one table of output formats, from which both the lookup by name and the list of names
 * are derived, so a new row reaches both without further change.
 */
#include "formats.h"

#include "broadlink_writer.h"
#include "flipper_writer.h"
#include "html_writer.h"
#include "irdb_writer.h"
#include "json_writer.h"
#include "xml_document_writer.h"

namespace tavrel {

const std::vector<Format>& formats() {
  // Built on the first call and kept until the program ends, so the pointers find_format returns
  // into it stay valid.
  static const std::vector<Format> kFormats = {
      {"xml", "XML", Layout::kSingleFile, ".xml", "the XML document (default)",
       make_xml_writer},
      {"json", "JSON", Layout::kSingleFile, ".json",
       "the XML document's content as JSON", make_json_writer},
      {"flipper", "Flipper", Layout::kPerRemote, "/",
       "Flipper Zero .ir files, one per remote", make_flipper_writer},
      {"irdb", "IRDB", Layout::kPerRemote, "/",
       "IR database CSV files, one per remote", make_irdb_writer},
      {"broadlink", "Broadlink", Layout::kSingleFile, ".broadlink.json",
       "Broadlink base64 packets as JSON", make_broadlink_writer},
      {"html", "HTML", Layout::kSingleFile, ".html",
       "an HTML report with the codes' waveforms", make_html_writer},
  };
  return kFormats;
}

// The match is exact and case-sensitive: "html" finds its row, "HTML" gives null.
const Format* find_format(std::string_view name) {
  for (const Format& f : formats())
    if (name == f.name) return &f;
  return nullptr;
}

std::string format_names() {
  std::string names;
  for (const Format& f : formats()) {
    if (!names.empty()) names += ", ";
    names += f.name;
  }
  return names;
}

}  // namespace tavrel
