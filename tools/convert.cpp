#include "convert.h"

#include <cstdio>
#include <optional>

#include "crash_guard.h"
#include "lirc_adapter.h"
#include "settings.h"
#include "xml_export.h"

namespace tavrel {

namespace {

// Loads configfile into remotes; returns only when at least one remote was
// loaded, every failure ends the run. Guarded, a fault while the library
// reads the file ends the process for the guard to report.
void parse_config(bool guarded) {
  lirc_log_start(debug);
  std::FILE* file = std::fopen(configfile.c_str(), "r");
  if (file == nullptr)
    fatal("could not open config file '%s'\n", configfile.c_str());
  LoadResult loaded;
  {
    std::optional<FaultsKill> faults;
    if (guarded) faults.emplace();
    loaded = lirc_load(file, configfile.c_str(), !guarded);
  }
  parse_survived();
  std::fclose(file);
  if (loaded.parse_error) fatal("%s", parse_failure_message(loaded).c_str());
  remotes = loaded.remotes;
  if (debug != 0) std::fprintf(stderr, "config file read\n");
  if (remotes == nullptr)
    fatal("config file contains no valid remote control definition\n");
}

}  // namespace

int convert(bool guarded, Writer* observer) {
  remotes = nullptr;
  parse_config(guarded);
  xml_export(Vespin, observer);
  return 0;
}

}  // namespace tavrel
