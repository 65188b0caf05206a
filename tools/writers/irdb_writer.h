// The irdb format: CSV files in the layout of the community IR database,
// one per remote (remote_folder.h), lines ending in LF:
//
//   functionname,protocol,device,subdevice,function
//   KEY_POWER,NEC,4,-1,8
//
// One row per code that has a decoding the decoder is sure of: the first
// decoding whose protocol name holds no '?' (the decoder marks uncertain
// decodings so); absent numbers are -1. Texts are those of the XML
// (text_forms.h), quoted per RFC 4180 when they hold a comma, a quote or a
// line break. Codes are kept in their order, repeated names included.
#ifndef TAVREL_TOOLS_WRITERS_IRDB_WRITER_H
#define TAVREL_TOOLS_WRITERS_IRDB_WRITER_H

#include <memory>
#include <string>

#include "writer.h"

namespace tavrel {

// The header line of every file, with its newline.
constexpr const char* kIrdbHeader =
    "functionname,protocol,device,subdevice,function\n";

// Writes one file per remote into the folder output (made when missing).
std::unique_ptr<Writer> make_irdb_writer(const std::string& output);

// The decoding a row is made of, or null when the code has none.
const Decoding* irdb_decoding(const CodeInfo& code);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_IRDB_WRITER_H
