// SPDX-License-Identifier: GPL-2.0-or-later
// The LIRC library's own log, as a reference for the lines tavrel keeps of
// the library's messages: opens the library's log into LOG and logs each
// message through the library.
//   lirc_log_reference LOG [PRIO TEXT]...
#include <lirc/lirc_log.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: lirc_log_reference LOG [PRIO TEXT]...\n");
    return 2;
  }
  lirc_log_set_file(argv[1]);
  // At no level the library logs nothing of its own when it opens the log;
  // the messages below are logged whatever the level.
  if (lirc_log_open("tavrel", 0, LIRC_NOLOG) != 0) return 1;
  for (int k = 2; k < argc; k += 2)
    logprintf(static_cast<loglevel_t>(std::atoi(argv[k])), "%s", argv[k + 1]);
  lirc_log_close();
  return 0;
}
