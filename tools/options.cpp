#include "options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>

#include "formats.h"
#include "settings.h"

namespace tavrel {

static const struct option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {"output", required_argument, nullptr, 'o'},
    {"remote", required_argument, nullptr, 'r'},
    {"debug", optional_argument, nullptr, 'd'},
    {"format", required_argument, nullptr, 'f'},
    {nullptr, 0, nullptr, 0}};

static void print_usage_line() {
  std::printf("Usage: %s [options] [config-file]\n", progname);
}

// The lines of -f, one per format of the format table.
static void print_format_lines() {
  std::printf("\t -f --format=format\t\toutput format, one of:\n");
  for (const Format& f : formats())
    std::printf("\t\t%-10s %s%s\n", f.name, f.summary,
                f.layout == Layout::kPerRemote ? " (-o names a folder)" : "");
}

// Whether the selected format can be written where -o says; otherwise
// prints why.
static bool output_fits_format(const Format& format) {
  if (format.layout != Layout::kPerRemote || outputfilename != "-") return true;
  std::fprintf(stderr,
               "%s: format %s writes one file per remote into a folder, "
               "not to standard output; give a folder with -o\n",
               progname, format.name);
  return false;
}

static void print_usage() {
  print_usage_line();
  std::printf("\t -h --help\t\t\tdisplay this message\n");
  std::printf("\t -v --version\t\t\tdisplay version\n");
  std::printf("\t -o --output=filename\t\tXML output filename\n");
  std::printf(
      "\t -r --remote=remotename\t\tInclude only this remote in the "
      "export\n");
  std::printf("\t -d[debug_level] --debug[=debug_level]\n");
  print_format_lines();
}

int read_options(int argc, char** argv) {
  // The bad-option row prints the first usage line and nothing else, so
  // getopt's own diagnostic stays off.
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, "hvo:r:d::f:", long_options, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'h':
        print_usage();
        return 0;
      case 'v':
        std::printf("%s %s using LIRC version %s.\n", progname, program_version,
                    lirc_version);
        return 0;
      case 'o':
        outputfilename = optarg;
        break;
      case 'r':
        selected_remote = optarg;
        break;
      case 'd':
        debug = optarg ? std::atoi(optarg) : 1;
        break;
      case 'f':
        if (find_format(optarg) == nullptr) {
          std::fprintf(stderr, "%s: unknown format '%s' (formats: %s)\n",
                       progname, optarg, format_names().c_str());
          print_usage_line();
          return 1;
        }
        output_format = optarg;
        break;
      default:
        print_usage_line();
        return 1;
    }
  }
  if (optind == argc - 1) {
    configfile = argv[argc - 1];
  } else if (optind < argc - 1) {
    std::fprintf(stderr, "%s: invalid argument count\n", progname);
    return 1;
  }
  if (!output_fits_format(*find_format(output_format))) return 1;
  return -1;
}

void echo_settings() {
  if (debug == 0) return;
  std::fprintf(stderr, "debug = %d\n", debug);
  std::fprintf(stderr, "outputfilename = %s\n", shown(outputfilename));
  std::fprintf(stderr, "configfile = %s\n", configfile.c_str());
  std::fprintf(stderr, "selected_remote = %s\n", shown(selected_remote));
}

}  // namespace tavrel
