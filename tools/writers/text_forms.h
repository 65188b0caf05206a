// Names and texts of the model in the notations of the text formats. All of
// them carry the characters an XML reader reads from the XML document's
// escaped text (xml_escape), so that every format shows a name alike: valid
// UTF-8 as it is, any other byte as the Latin-1 character of its value, a
// control character XML forbids as U+FFFD.
#ifndef TAVREL_TOOLS_WRITERS_TEXT_FORMS_H
#define TAVREL_TOOLS_WRITERS_TEXT_FORMS_H

#include <string>
#include <string_view>

namespace tavrel {

// The characters an XML reader reads from xml_escape(text), in UTF-8.
std::string xml_text(std::string_view text);

// A JSON string literal, quotes included, of xml_text(text): '"' and '\'
// escaped with a backslash, tab, newline and carriage return as \t, \n, \r.
std::string json_string(std::string_view text);

// A CSV field of xml_text(text) as RFC 4180 writes it: in double quotes,
// with each quote doubled, when it holds a comma, a quote, a carriage
// return or a newline; as it is otherwise.
std::string csv_field(std::string_view text);

// Appends the decimal digits of value (a '-' first when negative).
void append_decimal(std::string& text, long long value);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_TEXT_FORMS_H
