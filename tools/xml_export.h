// The XML export document.
#ifndef TAVREL_TOOLS_XML_EXPORT_H
#define TAVREL_TOOLS_XML_EXPORT_H

#include <string>

#include "decoding.h"

namespace tavrel {

// Writes the whole document for the loaded remotes and prints the success
// message. Returns 1; a failure to open or write the output ends the run.
int xml_export(VespinEntry entry = Vespin);

// Protocol type text of a remote's flags (and its rc6_mask).
const char* lirc_type_string(int flags, unsigned long long rc6_mask);

// The output path when -o is not given: the directory (exportdir, or "."
// when that is null), "/", the configuration file's last path component
// cut before its last ".", and ".xml".
std::string default_output_path(const std::string& configfile,
                                const char* exportdir);

// The creator attribute: the full-name field of the password entry of the
// login name; when there is no login name or no entry for it, that of the
// effective user; else empty.
std::string creator_name(const char* login);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_XML_EXPORT_H
