// The conversion of the configuration file the run settings name.
#ifndef TAVREL_TOOLS_CONVERT_H
#define TAVREL_TOOLS_CONVERT_H

#include "writer.h"

namespace tavrel {

// Parses the configuration file (configfile), builds the conversion model
// and feeds it to the writer of the selected format (output_format), and
// to observer, when not null, with the very same calls. guarded tells
// whether the run is the guarded child of run_guarded. Returns the exit
// status; every failure ends the process with its message and status 1.
int convert(bool guarded, Writer* observer = nullptr);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_CONVERT_H
