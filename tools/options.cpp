/*
 * Turns the command line into run settings, kept in globals, and prints the help text.
 * read_options offers each option first to the batch reader and then to its own switch, so both
 * groups share one getopt loop. Checks that involve several options wait until the loop is done,
 * because options may come in any order. A result of -1 from read_options means carry on, while 0
 * or 1 is the exit status of a run that ends there.
 */
#include "options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>

#include "batch/batch_settings.h"
#include "formats.h"
#include "settings.h"

namespace tavrel {

// Codes of the long options that have no short form.
enum { kOptBatch = 256, kOptSummary, kOptPattern, kOptTimeout };

// The last column is what getopt_long returns; codes from 256 up cannot collide with an option
// letter. An optional argument must be attached: -d2 and --debug=2 set the level, while in "-d 2"
// the 2 is left over as a path. The all-zero row ends the table.
static const struct option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {"output", required_argument, nullptr, 'o'},
    {"remote", required_argument, nullptr, 'r'},
    {"debug", optional_argument, nullptr, 'd'},
    {"format", required_argument, nullptr, 'f'},
    // Batch mode.
    {"batch", required_argument, nullptr, kOptBatch},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"summary", required_argument, nullptr, kOptSummary},
    {"pattern", required_argument, nullptr, kOptPattern},
    {"timeout", required_argument, nullptr, kOptTimeout},
    {nullptr, 0, nullptr, 0}};

// Batch mode: reads one batch option into the batch settings. Returns -1
// when it was read, 1 (after a message) when its value is bad, 0 when c is
// not a batch option.
static int read_batch_option(int c, const char* value) {
  BatchSettings& bs = batch_settings;
  switch (c) {
    case kOptBatch:
      bs.outdir = value;
      return -1;
    case 'j':
      // Remembered so that finish_batch_options can refuse the option without --batch; it cannot
      // be refused here, as --batch may still follow.
      bs.batch_option_seen = true;
      if (parse_bounded_int(value, 1, kMaxJobs, &bs.jobs)) return -1;
      std::fprintf(stderr, "%s: --jobs needs a number from 1 to %d\n", progname,
                   kMaxJobs);
      return 1;
    case 'q':
      bs.batch_option_seen = true;
      bs.quiet = true;
      return -1;
    case kOptSummary:
      bs.batch_option_seen = true;
      bs.summary_path = value;
      return -1;
    case kOptPattern:
      bs.batch_option_seen = true;
      bs.pattern = value;
      return -1;
    case kOptTimeout:
      bs.batch_option_seen = true;
      if (parse_bounded_int(value, 1, kMaxFileTimeout, &bs.timeout_seconds))
        return -1;
      std::fprintf(stderr, "%s: --timeout needs seconds from 1 to %d\n",
                   progname, kMaxFileTimeout);
      return 1;
    default:
      // Also reached for getopt's '?' on an unknown option or a missing argument, which
      // read_options then answers with the usage line.
      return 0;
  }
}

// Batch mode: the PATHs after the options, and the combinations a batch
// run refuses. Returns -1 when the run goes on, else 1 after a message.
static int finish_batch_options(int argc, char** argv) {
  BatchSettings& bs = batch_settings;
  const char* refused = nullptr;
  // The first matching case wins. A set outdir marks a batch run even when its text is empty, so
  // "--batch=" is refused for its missing folder rather than treated as an ordinary run.
  if (!bs.outdir && bs.batch_option_seen)
    refused = "-j, --quiet, --summary, --pattern and --timeout need --batch";
  else if (bs.outdir && bs.outdir->empty())
    refused = "--batch needs an output folder";
  else if (bs.outdir && outputfilename)
    refused = "-o cannot be used with --batch";
  else if (bs.outdir && optind >= argc)
    refused = "--batch needs at least one file or folder";
  if (refused) {
    std::fprintf(stderr, "%s: %s\n", progname, refused);
    return 1;
  }
  if (bs.outdir)
    for (int k = optind; k < argc; ++k) bs.paths.push_back(argv[k]);
  return -1;
}

// Batch mode: its lines of --help.
static void print_batch_lines() {
  std::printf(
      "\t --batch=outdir [options] path...\tconvert every configuration "
      "file\n"
      "\t\tof the paths into outdir, folders walked recursively\n");
  std::printf("\t -j --jobs=n\t\t\tbatch: files converted at once\n");
  std::printf("\t -q --quiet\t\t\tbatch: no progress line\n");
  std::printf("\t --summary=file\t\t\tbatch: the summary as JSON\n");
  std::printf("\t --pattern=glob\t\t\tbatch: names of configuration files\n");
  std::printf(
      "\t --timeout=seconds\t\tbatch: time limit per file (default %d)\n",
      kDefaultFileTimeout);
}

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
  // Without -o the optional is empty and compares unequal to "-", so only an explicit "-o -" is
  // turned down.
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
  print_batch_lines();
  print_format_lines();
}

int read_options(int argc, char** argv) {
  // The bad-option row prints the first usage line and nothing else, so
  // getopt's own diagnostic stays off.
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, "hvo:r:d::f:j:q", long_options, nullptr);
    if (c == -1) break;
    // Zero falls through to the switch below; 1 ends the run with that status, and -1 moves on to
    // the next option.
    if (int batch = read_batch_option(c, optarg)) {
      if (batch > 0) return batch;
      continue;
    }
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
        // A bare -d means level 1. atoi gives 0 for text that is no number, so --debug=x leaves
        // debugging off.
        debug = optarg ? std::atoi(optarg) : 1;
        break;
      case 'f':
        // Refused here so that -f never stores a name find_format does not know: the lookup after
        // the loop dereferences its result without a test.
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
  // A batch run returns here with -1 as well, so its paths are never taken for a configuration
  // file and the format check at the end does not apply to it.
  if (int batch = finish_batch_options(argc, argv);
      batch >= 0 || batch_settings.outdir)
    return batch;
  // Exactly one operand names the configuration file; with none, configfile keeps its default.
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
