// The broadlink format: one JSON object {remote name: {code name: base64
// packet}}, the shape in which Home Assistant's Broadlink integration keeps
// learned codes (broadlink_packet.h gives the packet). Remote names, and
// code names within a remote, are made unique (UniqueNames, letter case
// counting), texts are those of the XML (text_forms.h). Codes LIRC could
// not render, or too long for a packet, are left out; packets carry no
// carrier, so codes sent far from 38 kHz or unmodulated lose theirs. Both
// are counted in one line on standard error.
#ifndef TAVREL_TOOLS_WRITERS_BROADLINK_WRITER_H
#define TAVREL_TOOLS_WRITERS_BROADLINK_WRITER_H

#include <memory>
#include <string>

#include "writer.h"

namespace tavrel {

// The carrier of Broadlink devices, and how far from it (in per cent) a
// code's carrier may be and still count as kept.
constexpr int kBroadlinkCarrier = 38000;
constexpr int kBroadlinkCarrierTolerancePercent = 10;

// Whether a carrier (Hz, 0: unmodulated) is close enough to
// kBroadlinkCarrier.
bool broadlink_keeps_carrier(int carrier);

// Writes the object to output ("-": standard output).
std::unique_ptr<Writer> make_broadlink_writer(const std::string& output);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_BROADLINK_WRITER_H
