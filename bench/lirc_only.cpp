// SPDX-License-Identifier: GPL-2.0-or-later
// The LIRC-only reference of the start-up benchmark (startup_bench.sh): a
// program that does with a configuration file only what any user of the
// LIRC library does, and no more. It parses the file, renders every code
// in its first-press form and prints each code's durations to the output
// file, one line per code. Its CPU time is the floor tavrel's one run per
// file is measured against.
//   lirc_only CONFIG OUTPUT
#include <cstdio>

// The LIRC headers use FILE without declaring it.
// clang-format off
#include <lirc/config_file.h>
#include <lirc/ir_remote.h>
#include <lirc/lirc_log.h>
#include <lirc/transmit.h>
// clang-format on

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lirc_only CONFIG OUTPUT\n");
    return 2;
  }
  lirc_log_setlevel(LIRC_NOLOG);
  std::FILE* in = std::fopen(argv[1], "r");
  if (in == nullptr) return 1;
  ir_remote* remotes = read_config(in, argv[1]);
  std::fclose(in);
  if (remotes == nullptr || remotes == reinterpret_cast<ir_remote*>(-1))
    return 1;
  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) return 1;
  for (ir_remote* r = remotes; r; r = r->next) {
    std::fprintf(out, "%s\n", r->name ? r->name : "");
    for (ir_ncode* c = r->codes; c && c->name; ++c) {
      repeat_remote = nullptr;
      c->transmit_state = nullptr;
      send_buffer_init();
      std::fprintf(out, "  %s", c->name);
      if (send_buffer_put(r, c)) {
        const lirc_t* data = send_buffer_data();
        for (int k = 0; k < send_buffer_length(); ++k)
          std::fprintf(out, " %d", data[k]);
      }
      std::fputc('\n', out);
    }
  }
  free_config(remotes);
  return std::fclose(out) == 0 ? 0 : 1;
}
