// SPDX-License-Identifier: GPL-2.0-or-later
// Decoder identification entries: version text and the protocol family table.
#include <strings.h>

#include <cstring>

#include "vespin.h"

namespace {

// The library version, given by the build (decoder/CMakeLists.txt).
const char kVersion[] = VESPIN_VERSION_TEXT;
// sizeof counts the NUL, so the build's text must have exactly four characters. A fifth would make
// Version() write six bytes into a buffer whose size it is not told.
static_assert(sizeof kVersion == 5, "Version() writes four characters and NUL");

// Protocol family names; letters and case are part of the interface.
const char* const Protocols[] = {
    "Acer",          "Airboard", "Akai",       "Amino",      "Anthem",
    "CanalSat",      "Denon",    "Dishplayer", "Dgtec",      "Emerson",
    "F12",           "Feelux",   "G.I.4DTV",   "G.I. Cable", "Grundig",
    "GXB",           "IODATA",   "Jerrold",    "JVC",        "Kathrein",
    "Konka",         "Lumagen",  "NEC",        "NEC1",       "NEC2",
    "Old Panasonic", "OrtekMCE", "Panasonic",  "Pioneer",    "Proton",
    "RC6",           "RC5",      "RC5x",       "RCA",        "Replay",
    "Russsound",     "S16",      "S42",        "Sampo",      "Samsung",
    "ScAtl-6",       "Sejin",    "Sharp",      "Somfy",      "SONY",
    "Sunfire",       "TDC",      "XMP",        "Zenith5",    "Zenith6",
    "Zenith7",
};

constexpr unsigned kProtocolCount = sizeof(Protocols) / sizeof(Protocols[0]);
static_assert(kProtocolCount == 51, "the protocol table has 51 entries");

}  // namespace

// Copies the NUL along with the text, so out must have room for five bytes.
extern "C" void Version(char* out) {
  std::memcpy(out, kVersion, sizeof kVersion);
}

// The cast turns a negative index into a huge one (-1 becomes 4294967295), so one comparison
// rejects both ends. Indexes 0 to 50 give a name, others an empty text.
extern "C" void EnumerateProtocols(int index, char* out) {
  if (static_cast<unsigned>(index) < kProtocolCount)
    std::memcpy(out, Protocols[index], std::strlen(Protocols[index]) + 1);
  else
    out[0] = 0;
}

// Compares over the entry's length, ignoring case, so a name may go on after a family name:
// "nec2x" gives 1, while "RC" is too short for any entry and gives 0.
extern "C" int ProtocolSupportLevel(const char* name) {
  for (unsigned i = kProtocolCount; i-- > 0;) {
    const char* entry = Protocols[i];
    if (strncasecmp(name, entry, std::strlen(entry)) == 0) return 1;
  }
  return 0;
}
