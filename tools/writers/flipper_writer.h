// The flipper format: Flipper Zero infrared signals files, one per remote
// (remote_folder.h, ending ".ir"), each code a parsed or raw block
// (flipper_format.h, flipper_map.h). Codes are kept in their order,
// repeated names included. At the end one line on standard error tells
// how many codes went raw or were left out.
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
