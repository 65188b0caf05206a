// SPDX-License-Identifier: GPL-2.0-or-later
// tavrel: converts a LIRC remote configuration into an XML document with
// each code's Pronto hex and its protocol decodings, or into the format
// -f names.
#include <malloc.h>

#include "batch/batch_run.h"
#include "batch/batch_settings.h"
#include "convert.h"
#include "crash_guard.h"
#include "options.h"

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

// A heap trim threshold no heap of one run reaches.
constexpr int kNoTrim = 1 << 30;

int main(int argc, char** argv) {
  using namespace tavrel;
  int status = read_options(argc, argv);
  if (status >= 0) return status;
  if (batch_settings.outdir) return run_batch(convert);
  // The process ends after this one conversion: freed memory is not given
  // back to the system on the way (a heap shrink per large free), as the
  // end gives it all back at once.
  mallopt(M_TRIM_THRESHOLD, kNoTrim);
  echo_settings();
  // The library reads the configuration once, in a child process that
  // goes on to write the document.
  return run_guarded([](bool guarded) { return convert(guarded); });
}
