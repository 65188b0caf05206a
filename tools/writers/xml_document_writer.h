// The XML document: the whole conversion of a configuration file in one
// file, as the schema tavrel.xsd describes it.
#ifndef TAVREL_TOOLS_WRITERS_XML_DOCUMENT_WRITER_H
#define TAVREL_TOOLS_WRITERS_XML_DOCUMENT_WRITER_H

#include <cstdint>
#include <memory>
#include <string>

#include "writer.h"

namespace tavrel {

// Writes the document to output ("-": standard output).
std::unique_ptr<Writer> make_xml_writer(const std::string& output);

// Appends a decoding element, <decoding protocol="..." device="N" ...
// error="..."/>, without indent or newline.
void append_decoding_element(std::string& text, const Decoding& decoding);

// Appends the code number as the document prints it: "0x" and 16
// uppercase hexadecimal digits (printf's "0x%016X" of the low 32 bits).
void append_codeno(std::string& text, uint32_t codeno);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_XML_DOCUMENT_WRITER_H
