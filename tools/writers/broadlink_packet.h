// The infrared packet of Broadlink devices, as their learned codes hold it:
//   byte 0     0x26 (infrared)
//   byte 1     repeat count, 0
//   bytes 2-3  length of the duration bytes, little-endian
//   durations  each in ticks of 269/8192 ms (about 32.84 us), rounded to
//              the nearest tick: 1 to 255 ticks as one byte; otherwise
//              (0 included) 0x00 and the count as two bytes, most
//              significant first
//   padding    zero bytes up to a multiple of 16 bytes in all
// A duration beyond 65535 ticks (about 2.15 s) is sent as pieces of at most
// 65535 ticks with a duration of 0 ticks of the other kind between them
// (a space of 70000 ticks: space 65535, mark 0, space 4465): the device
// sends nothing for the zero, so the signal keeps its length exactly and
// marks and spaces still alternate.
#ifndef TAVREL_TOOLS_WRITERS_BROADLINK_PACKET_H
#define TAVREL_TOOLS_WRITERS_BROADLINK_PACKET_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// A tick is kBroadlinkTickNumerator / kBroadlinkTickDenominator
// microseconds.
constexpr long long kBroadlinkTickNumerator = 269000;
constexpr long long kBroadlinkTickDenominator = 8192;
// The most ticks one duration entry holds.
constexpr long long kBroadlinkMaxTicks = 0xFFFF;
// The most duration bytes the length field can count.
constexpr size_t kBroadlinkMaxDurationBytes = 0xFFFF;

// Microseconds in ticks, rounded to the nearest (negative counts as 0).
long long broadlink_ticks(long long microseconds);

// The packet of a signal (durations in microseconds, mark first), or
// nothing when its duration bytes do not fit the length field.
std::optional<std::vector<uint8_t>> broadlink_packet(
    const std::vector<int>& durations);

// Standard base64 (RFC 4648, with '=' padding).
std::string base64(const std::vector<uint8_t>& bytes);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_BROADLINK_PACKET_H
