/*
 * Packs mark and space durations into a Broadlink packet and encodes bytes as base64.
 * broadlink_packet converts microseconds with broadlink_ticks, appends entries with put_ticks
 * behind a reserved header, then fills in the header and pads. The length must be taken before the
 * padding, since it counts duration bytes only.
 */
#include "broadlink_packet.h"

namespace tavrel {

namespace {

constexpr uint8_t kInfrared = 0x26;
constexpr uint8_t kNoRepeat = 0;
constexpr size_t kHeaderBytes = 4;
constexpr size_t kPacketMultiple = 16;
constexpr long long kOneByteMax = 0xFF;

// Takes 0 to 65535 ticks. 17 becomes the single byte 11 hex, while 274 becomes 00 01 12; the
// leading zero marks the long form, which is why a count of 0 cannot be a single byte.
void put_ticks(std::vector<uint8_t>& bytes, long long ticks) {
  if (ticks >= 1 && ticks <= kOneByteMax) {
    bytes.push_back(static_cast<uint8_t>(ticks));
    return;
  }
  bytes.push_back(0);
  bytes.push_back(static_cast<uint8_t>(ticks >> 8));
  bytes.push_back(static_cast<uint8_t>(ticks & 0xFF));
}

}  // namespace

long long broadlink_ticks(long long microseconds) {
  if (microseconds <= 0) return 0;
  // Adding half the divisor rounds to the nearest: 9000 us gives 73862500 / 269000, which is 274.
  return (microseconds * kBroadlinkTickDenominator +
          kBroadlinkTickNumerator / 2) /
         kBroadlinkTickNumerator;
}

std::optional<std::vector<uint8_t>> broadlink_packet(
    const std::vector<int>& durations) {
  std::vector<uint8_t> bytes(kHeaderBytes, 0);
  bytes.reserve(kHeaderBytes + 3 * durations.size() + kPacketMultiple);
  for (int d : durations) {
    long long ticks = broadlink_ticks(d);
    // Exactly 65535 ticks still fit one entry, so only a larger count is split.
    while (ticks > kBroadlinkMaxTicks) {
      put_ticks(bytes, kBroadlinkMaxTicks);
      put_ticks(bytes, 0);  // the other kind, for no time
      ticks -= kBroadlinkMaxTicks;
    }
    put_ticks(bytes, ticks);
  }
  size_t length = bytes.size() - kHeaderBytes;
  // Past this check the length fits the two header bytes, so the casts below lose nothing.
  if (length > kBroadlinkMaxDurationBytes) return std::nullopt;
  bytes[0] = kInfrared;
  bytes[1] = kNoRepeat;
  bytes[2] = static_cast<uint8_t>(length & 0xFF);
  bytes[3] = static_cast<uint8_t>(length >> 8);
  // Rounds the whole packet up, header included: 38 bytes become 48.
  bytes.resize((bytes.size() + kPacketMultiple - 1) / kPacketMultiple *
               kPacketMultiple);
  return bytes;
}

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    // Bytes left from i on; with fewer than 3 the missing ones count as zero bits and '=' fills
    // the last places. The single byte 26 hex gives "Jg==".
    size_t n = bytes.size() - i;
    if (n > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    out += kAlphabet[(group >> 18) & 0x3F];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += n > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    out += n > 2 ? kAlphabet[group & 0x3F] : '=';
  }
  return out;
}

}  // namespace tavrel
