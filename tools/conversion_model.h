// SPDX-License-Identifier: GPL-2.0-or-later
// The conversion of one configuration file as plain data: what the driver
// learned from the LIRC library and the decoder, handed to an output writer.
// Writers know nothing of LIRC and nothing of the decoder's internals; they
// see only these types. The driver hands them over remote by remote and code
// by code, so memory stays bounded by one code however long the file is.
#ifndef TAVREL_TOOLS_CONVERSION_MODEL_H
#define TAVREL_TOOLS_CONVERSION_MODEL_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

// What the whole document is about.
struct FileInfo {
  std::string configfile;       // the configuration path as given
  std::string creation_date;    // ctime text, without its newline
  std::string creator;          // full name of the user, may be empty
  std::string lirc_version;     // the LIRC version the format names
  std::string program_version;  // tavrel's version
  std::string decoder_version;  // the decoder's version text
};

// One LIRC parameter of a remote, as the XML document prints it (the
// attribute name and its value, signed low 32 bits where LIRC holds more).
struct RemoteParam {
  const char* name;
  long long value;
};

struct RemoteInfo {
  std::string name;
  std::string type;  // "SPACE_ENC", "RC5", "RAW_CODES", ...
  std::vector<RemoteParam>
      params;      // in document order, "bits" to "ignore_mask"
  int freq;        // carrier in Hz (default applied; 0 never)
  int duty_cycle;  // percent; 0 means unset
};

// One decoder result. Absent numbers are -1, as the decoder reports them.
struct Decoding {
  std::string protocol;
  int device = -1;
  int subdevice = -1;
  int obc = -1;
  std::array<int, 4> hex = {-1, -1, -1, -1};
  std::string misc;
  std::string error;
};

struct CodeInfo {
  std::string name;
  uint32_t codeno = 0;    // low 32 bits of the code value
  bool rendered = false;  // false: LIRC could not render the code
  int length = 0;         // durations the code put into the buffer
  // Rendered durations in microseconds, mark first; the last one is the
  // final space (min_remaining_gap) when the count is even.
  std::vector<int> durations;
  int min_remaining_gap = 0;
  int freq = 0;        // carrier in Hz as LIRC holds it (0: unset/default)
  int duty_cycle = 0;  // percent, 0: unset
  std::string ccf;     // the Pronto words, space separated
  std::vector<Decoding> decodings;  // at most vespin::kMaxDecodings
};

// Counts of one conversion, for summaries.
struct ConversionCounts {
  int remotes = 0;
  int codes = 0;
  int failed_codes = 0;   // codes LIRC could not render
  int decoded_codes = 0;  // rendered codes with at least one decoding
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_CONVERSION_MODEL_H
