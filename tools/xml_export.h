// SPDX-License-Identifier: GPL-2.0-or-later
// The export of the loaded remotes: the conversion model built from what
// the LIRC library renders and the decoder finds, handed code by code to
// the writer of the selected format.
#ifndef TAVREL_TOOLS_XML_EXPORT_H
#define TAVREL_TOOLS_XML_EXPORT_H

#include <string>

#include "decoding.h"
#include "writer.h"

namespace tavrel {

// Writes the output of the selected format (output_format) for the loaded
// remotes and, with announce_success, prints the success message; when
// observer is not null it is given the very same calls as the writer.
// Returns 1; a failure to open or write the output ends the run.
int xml_export(vespin::Entry entry = Vespin, Writer* observer = nullptr);

// Protocol type text of a remote's flags (and its rc6_mask).
const char* lirc_type_string(int flags, unsigned long long rc6_mask);

// The output path when -o is not given: the directory (exportdir, or "."
// when that is null), "/", the configuration file's last path component
// cut before its last ".", and the extension (".xml" for the document, "/"
// for the folder of a per-remote format).
std::string default_output_path(const std::string& configfile,
                                const char* exportdir,
                                const char* extension = ".xml");

// The creator attribute: the full-name field of the password entry of the
// login name; when there is no login name or no entry for it, that of the
// effective user; else empty.
std::string creator_name(const char* login);

// The creator written: the value of TAVREL_CREATOR (given as creator_env)
// when that is set, even to an empty text, else creator_name(login).
std::string creator_text(const char* creator_env, const char* login);

// The creation-date attribute, in the shape of ctime(3) without its
// newline ("Sun Mar  2 10:00:00 2025"): the local time of the run; or,
// when the SOURCE_DATE_EPOCH value (given as source_date_epoch) is set, that
// many seconds after 1970-01-01 00:00:00 in UTC, so that two runs on the
// same input give the same bytes. A value that is not decimal digits alone,
// or lies beyond the year 9999, is ignored with a one-line warning on
// standard error.
std::string creation_date(const char* source_date_epoch);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_XML_EXPORT_H
