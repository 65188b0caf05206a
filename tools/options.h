// SPDX-License-Identifier: GPL-2.0-or-later
// Command line of the export driver.
#ifndef TAVREL_TOOLS_OPTIONS_H
#define TAVREL_TOOLS_OPTIONS_H

namespace tavrel {

// Reads the options and the optional configuration file argument into the
// run settings. Returns -1 when the run goes on, otherwise the exit status
// of a run that ends here (help, version, a bad option, too many
// arguments), after its text has been printed.
int read_options(int argc, char** argv);

// With a non-zero debug level: the settings echo on standard error.
void echo_settings();

}  // namespace tavrel

#endif  // TAVREL_TOOLS_OPTIONS_H
