// Text for JSON documents.
#ifndef TAVREL_TOOLS_BATCH_JSON_TEXT_H
#define TAVREL_TOOLS_BATCH_JSON_TEXT_H

#include <string>
#include <string_view>

namespace tavrel {

// The text as a JSON string literal, quotes included: '"' and '\' are
// escaped, control characters become \n, \t, ... or \u00XX, and a byte
// that does not start a valid UTF-8 sequence is taken as the Latin-1
// character it is, so the result is always valid UTF-8 JSON.
std::string json_string(std::string_view text);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_JSON_TEXT_H
