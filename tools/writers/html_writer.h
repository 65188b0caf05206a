// The HTML report: one self-contained page per configuration file, with
// the file, each remote's LIRC parameters, and per code its decodings, its
// Pronto line and its waveform; a filter box and a summary.
#ifndef TAVREL_TOOLS_WRITERS_HTML_WRITER_H
#define TAVREL_TOOLS_WRITERS_HTML_WRITER_H

#include <memory>
#include <string>

#include "writer.h"

namespace tavrel {

// A writer of the page at output ("-": standard output).
std::unique_ptr<Writer> make_html_writer(const std::string& output);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_HTML_WRITER_H
