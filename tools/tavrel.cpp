// tavrel: converts a LIRC remote configuration into an XML document with
// each code's Pronto hex and its protocol decodings.
#include <cstdio>
#include <optional>

#include "batch/batch_run.h"
#include "batch/batch_settings.h"
#include "crash_guard.h"
#include "lirc_adapter.h"
#include "options.h"
#include "settings.h"
#include "xml_export.h"

// The LIRC library loses some of its own allocations when it rejects a
// configuration (a remote's driver name, for one). In sanitizer builds the
// leak checker is told that these are the library's and not to list the
// suppressed ones, so that such a run still ends with its own message and
// status. Without the sanitizer these functions are never called.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:liblirc.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

namespace tavrel {

// Loads configfile into remotes; returns only when at least one remote was
// loaded, every failure ends the run. Guarded, a fault while the library
// reads the file ends the process for the guard to report.
static void parse_config(bool guarded) {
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
  if (loaded.parse_error) fatal("parsing of config file failed\n");
  remotes = loaded.remotes;
  if (debug != 0) std::fprintf(stderr, "config file read\n");
  if (remotes == nullptr)
    fatal("config file contains no valid remote control definition\n");
}

// The conversion of the configuration the settings name.
static int convert_config(bool guarded) {
  remotes = nullptr;
  parse_config(guarded);
  xml_export();
  return 0;
}

}  // namespace tavrel

int main(int argc, char** argv) {
  using namespace tavrel;
  int status = read_options(argc, argv);
  if (status >= 0) return status;
  if (batch_settings.outdir) return run_batch(convert_config);
  echo_settings();
  // The library reads the configuration once, in a child process that
  // goes on to write the document.
  return run_guarded(convert_config);
}
