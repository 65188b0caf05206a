// tavrel: converts a LIRC remote configuration into an XML document with
// each code's Pronto hex and its protocol decodings.
#include <cstdio>

#include "lirc_adapter.h"
#include "options.h"
#include "settings.h"
#include "xml_export.h"

namespace tavrel {

// Loads configfile into remotes; returns only when at least one remote was
// loaded, every failure ends the run.
static void parse_config() {
  lirc_log_start(debug);
  std::FILE* file = std::fopen(configfile.c_str(), "r");
  if (file == nullptr)
    fatal("could not open config file '%s'\n", configfile.c_str());
  LoadResult loaded = lirc_load(file, configfile.c_str());
  std::fclose(file);
  if (loaded.parse_error) fatal("parsing of config file failed\n");
  remotes = loaded.remotes;
  if (debug != 0) std::fprintf(stderr, "config file read\n");
  if (remotes == nullptr)
    fatal("config file contains no valid remote control definition\n");
}

}  // namespace tavrel

int main(int argc, char** argv) {
  using namespace tavrel;
  int status = read_options(argc, argv);
  if (status >= 0) return status;
  echo_settings();
  remotes = nullptr;
  parse_config();
  xml_export();
  return 0;
}
