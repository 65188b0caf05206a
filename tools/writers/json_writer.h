// The json format: the whole content of the XML document as one JSON
// document, described by the JSON Schema tavrel.schema.json.
//
//   {"creation-date": ..., "creator": ..., "lircversion": ...,
//    "tavrel_version": ..., "configfile": ..., "vespin_version": ...,
//    "remotes": [{"name": ..., "lircdata": {"type": ..., "bits": N, ...},
//                 "codes": [CODE, ...]}, ...]}
//
// A rendered code is {"name", "codeno", "rendered": true, "decodings":
// [{"protocol", "device", "subdevice", "obc", "hex0".."hex3", "misc",
// "error"}, ...], "ccf", "durations", "min_remaining_gap"}; one that LIRC
// could not render is {"name", "codeno", "rendered": false, "length"}.
// The keys are the XML's attribute names. Texts are those of the XML
// (text_forms.h), code numbers the XML's hexadecimal text, LIRC parameters
// the XML's numbers; a decoding's absent numbers (-1 in the XML) are null.
// Each remote and code opens its own line, so the document is written code
// by code.
#ifndef TAVREL_TOOLS_WRITERS_JSON_WRITER_H
#define TAVREL_TOOLS_WRITERS_JSON_WRITER_H

#include <memory>
#include <string>

#include "writer.h"

namespace tavrel {

// Writes the document to output ("-": standard output).
std::unique_ptr<Writer> make_json_writer(const std::string& output);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_JSON_WRITER_H
