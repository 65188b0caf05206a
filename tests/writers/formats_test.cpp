// The format table: what --help, -f and the default output names rely on.
#include "formats.h"

#include <gtest/gtest.h>

#include <set>

#include "settings.h"

TEST(Formats, Table) {
  std::set<std::string> names;
  for (const tavrel::Format& f : tavrel::formats()) {
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_EQ(tavrel::find_format(f.name), &f);
    EXPECT_NE(f.make, nullptr) << f.name;
    EXPECT_NE(*f.label, '\0') << f.name;
    // Single-file formats end their default file in their own extension,
    // per-remote formats default to a folder.
    std::string ext = f.extension;
    if (f.layout == tavrel::Layout::kPerRemote)
      EXPECT_EQ(ext, "/") << f.name;
    else
      EXPECT_EQ(ext.rfind('.', 0), 0u) << f.name;
  }
  // The format of a run without -f.
  EXPECT_NE(tavrel::find_format(tavrel::output_format), nullptr);
  EXPECT_EQ(tavrel::find_format("XML"), nullptr);  // names are exact
  EXPECT_EQ(tavrel::find_format(""), nullptr);
  EXPECT_EQ(tavrel::format_names(), "xml, json, flipper, irdb, broadlink, html");
}
