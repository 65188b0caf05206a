// SPDX-License-Identifier: GPL-2.0-or-later
// The corpus check's own account of what converting a configuration must
// give, taken from the LIRC library directly: the run's exit status and
// messages, and for every remote its codes in order, each either rendered
// (with the Pronto words its rendering gives) or refused (with the number
// of durations it put into the send buffer).
//
// Every code is rendered in a process of its own from a configuration
// parsed anew for that code, so that nothing a rendering leaves behind in
// the remote or the library can reach the next one, and a library crash
// is seen rather than suffered; the first-press form is asked for (no
// repeat in progress, toggle states, code sequence position and send
// buffer reset).
#ifndef TAVREL_TESTS_CORPUS_ORACLE_H
#define TAVREL_TESTS_CORPUS_ORACLE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corpus {

struct ExpectedCode {
  std::string name;  // as the configuration holds it (raw bytes)
  uint64_t value = 0;
  bool rendered = false;
  int length = 0;              // durations in the send buffer (refused codes)
  std::string ccf;             // text of the ccf element (rendered codes)
  bool library_crash = false;  // the library crashes rendering it
};

struct ExpectedRemote {
  std::string name;  // raw bytes
  std::vector<ExpectedCode> codes;
};

struct Expected {
  int status = 0;
  std::string err;  // everything the run writes on standard error
  std::vector<ExpectedRemote> remotes;
  std::vector<std::string> notes;  // what the library did that is unusual
};

// What `tavrel -o - [-r selected] conf` must do.
Expected expect_conversion(const std::string& conf,
                           const std::optional<std::string>& selected);

// Pronto frequency word for a carrier frequency in Hz (0: unspecified).
uint32_t freq_word(unsigned freq);

// Pronto time word: a duration in microseconds counted in carrier periods
// (38 kHz when freq is 0). Values below zero wrap as 32-bit words.
uint32_t time_word(long duration, unsigned freq);

// The ccf element text for a rendering: the four header words, one word
// per duration and one for the gap after the signal.
std::string ccf_text(unsigned freq, const std::vector<int>& durations,
                     int remaining_gap);

// The text a name must read as in the document: valid UTF-8 stays, any
// other byte is the Latin-1 character of that value, and a character XML
// 1.0 does not allow becomes U+FFFD.
std::string xml_text_of(const std::string& raw);

}  // namespace corpus

#endif  // TAVREL_TESTS_CORPUS_ORACLE_H
