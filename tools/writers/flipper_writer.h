// The flipper format: Flipper Zero infrared signals files, one per remote
// (remote_folder.h, file ending ".ir"), each the header and one block per
// code as flipper_format.h writes them, in the order of the configuration,
// repeated names included. At the end one line on standard error tells
// what could not be kept parsed.
#ifndef TAVREL_TOOLS_WRITERS_FLIPPER_WRITER_H
#define TAVREL_TOOLS_WRITERS_FLIPPER_WRITER_H

#include <memory>
#include <string>

#include "writer.h"

namespace tavrel {

// Writes one file per remote into the folder output (made when missing).
std::unique_ptr<Writer> make_flipper_writer(const std::string& output);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_FLIPPER_WRITER_H
