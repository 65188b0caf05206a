#include "flipper_map.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {
namespace flipper {

namespace {

// Tolerance of a rendered duration: 25 % of the nominal one or this many
// microseconds, whichever is wider.
constexpr int kToleranceFloor = 200;
constexpr int kToleranceDivisor = 4;
// Tolerance of the carrier: a tenth of the nominal one.
constexpr int kCarrierToleranceDivisor = 10;

// Pioneer frames are NEC frames with a shorter lead-in at 40 kHz; a frame
// is judged Pioneer when its lead-in mark and carrier are nearer these than
// NEC's 9000 us and 38 kHz.
constexpr int kPioneerLeadMarkBelow = (8500 + 9000) / 2;   // us
constexpr int kPioneerCarrierAbove = (40000 + 38000) / 2;  // Hz

// Kaseikyo maker codes of the decoder's named members.
constexpr int kPanasonicMaker = 0x2002;
constexpr int kDenonMaker = 0x3254;

using Bytes = std::array<int, 4>;

bool byte_valid(int v) { return v >= 0 && v <= 0xFF; }
bool in_range(int v, int bits) { return v >= 0 && v < (1 << bits); }

int reverse_bits(int value, int bits) {
  int r = 0;
  for (int k = 0; k < bits; ++k) r |= ((value >> k) & 1) << (bits - 1 - k);
  return r;
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The decimal number that follows `key` in `text`, if any.
std::optional<int> number_after(std::string_view text, std::string_view key,
                                bool whole_rest) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(at + key.size());
  size_t digits = 0;
  int value = 0;
  while (digits < rest.size() && digits < 4 && rest[digits] >= '0' &&
         rest[digits] <= '9')
    value = value * 10 + (rest[digits++] - '0');
  if (digits == 0 || (whole_rest && digits != rest.size())) return std::nullopt;
  return value;
}

// NEC names: "NEC", "NEC1", "NEC2" (`x` after NEC for NECx), then an
// optional suffix telling how byte 3 relates to the command.
bool nec_name(std::string_view name, bool extended) {
  const std::string_view stem = extended ? "NECx" : "NEC";
  if (!starts_with(name, stem)) return false;
  name.remove_prefix(stem.size());
  if (!name.empty() && (name[0] == '1' || name[0] == '2'))
    name.remove_prefix(1);
  return name.empty() || name == "-y1" || name == "-y2" || name == "-y3" ||
         name == "-f16";
}

bool pioneer_lead_in(const std::vector<int>& durations, int carrier) {
  return !durations.empty() && durations[0] < kPioneerLeadMarkBelow &&
         carrier > kPioneerCarrierAbove;
}

// Samsung32: the address byte repeated, the command byte complemented.
std::optional<ParsedSignal> samsung32(const Bytes& b) {
  if (b[1] != b[0] || b[3] != 0xFF - b[2]) return std::nullopt;
  return ParsedSignal{Protocol::kSamsung32, uint32_t(b[0]), uint32_t(b[2])};
}

// The Flipper readings of a 32-bit NEC frame: Pioneer by its lead-in, and
// then only with both complements; else NEC when both the address and the
// command byte are followed by their complements, otherwise NECext, and
// Samsung32 when the bytes fit it (the decoder names a frame with the
// equal lead-in of Samsung32 NEC when no repeat or long gap follows).
std::vector<ParsedSignal> nec_frame(const Bytes& b,
                                    const std::vector<int>& durations,
                                    int carrier) {
  if (!std::all_of(b.begin(), b.end(), byte_valid)) return {};
  const bool complemented = b[1] == 0xFF - b[0] && b[3] == 0xFF - b[2];
  if (pioneer_lead_in(durations, carrier)) {
    if (!complemented) return {};
    return {{Protocol::kPioneer, uint32_t(b[0]), uint32_t(b[2])}};
  }
  std::vector<ParsedSignal> out;
  if (complemented)
    out.push_back({Protocol::kNec, uint32_t(b[0]), uint32_t(b[2])});
  else
    out.push_back({Protocol::kNecExt, uint32_t(b[0] | b[1] << 8),
                   uint32_t(b[2] | b[3] << 8)});
  if (std::optional<ParsedSignal> s = samsung32(b)) out.push_back(*s);
  return out;
}

// The frame bytes of the NEC family's decodings: device, sub-device (the
// device's complement when absent), command, and the byte after it, which
// the decoder reports bit-reversed as hex0.
std::optional<Bytes> nec_bytes(const Decoding& d) {
  if (!byte_valid(d.device) || !byte_valid(d.hex[0])) return std::nullopt;
  const int sub = d.subdevice < 0 ? 0xFF - d.device : d.subdevice;
  return Bytes{d.device, sub, d.obc, reverse_bits(d.hex[0], 8)};
}

// Tivo: byte 3 is the command's complement in its high nibble and the unit
// number (named in the protocol) in its low nibble.
std::optional<Bytes> tivo_bytes(const Decoding& d) {
  std::optional<int> unit = number_after(d.protocol, "Tivo unit=", true);
  if (!starts_with(d.protocol, "Tivo unit=") || !unit || *unit > 0xF ||
      !byte_valid(d.obc))
    return std::nullopt;
  return Bytes{d.device, d.subdevice, d.obc, ((0xFF - d.obc) & 0xF0) | *unit};
}

// Apple: byte 2 is the complement of the bit-reversed hex value, byte 3
// the pairing id reported in misc.
std::optional<Bytes> apple_bytes(const Decoding& d) {
  std::optional<int> pair_id = number_after(d.misc, "PairID=", false);
  if (!pair_id || !byte_valid(d.hex[0])) return std::nullopt;
  return Bytes{d.device, d.subdevice, 0xFF - reverse_bits(d.hex[0], 8),
               *pair_id};
}

// Kaseikyo: the Flipper address of a maker code, genres and id.
ParsedSignal kaseikyo(int maker, int genre1, int genre2, int id, int command) {
  return ParsedSignal{Protocol::kKaseikyo,
                      uint32_t(id) << 24 | uint32_t(maker) << 8 |
                          uint32_t(genre1) << 4 | uint32_t(genre2),
                      uint32_t(command)};
}

// Panasonic: bytes 2 to 4 are device, sub-device and command; byte 2's low
// nibble must be the maker code's parity nibble.
std::optional<ParsedSignal> panasonic(const Decoding& d) {
  const int d2 = d.device, d3 = d.subdevice, d4 = d.obc;
  if (!byte_valid(d2) || !byte_valid(d3) || !byte_valid(d4) ||
      (d2 & 0xF) != kaseikyo_parity(kPanasonicMaker))
    return std::nullopt;
  return kaseikyo(kPanasonicMaker, d2 >> 4, d3 & 0xF, d4 >> 6,
                  (d3 >> 4) | (d4 & 0x3F) << 4);
}

// Denon-K: the genres are device and sub-device, the 12-bit command the id
// and the 10-bit command.
std::optional<ParsedSignal> denon_k(const Decoding& d) {
  if (!in_range(d.device, 4) || !in_range(d.subdevice, 4) ||
      !in_range(d.obc, 12))
    return std::nullopt;
  return kaseikyo(kDenonMaker, d.device, d.subdevice, d.obc >> 10,
                  d.obc & 0x3FF);
}

std::optional<ParsedSignal> fields(Protocol p, int address, int address_bits,
                                   int command, int command_bits) {
  if (!in_range(address, address_bits) || !in_range(command, command_bits))
    return std::nullopt;
  return ParsedSignal{p, uint32_t(address), uint32_t(command)};
}

// RC5: commands from 64 on have the second start bit cleared, which a
// Flipper stores as RC5X with the command less 64.
constexpr int kRc5xCommandBase = 64;

std::optional<ParsedSignal> rc5(const Decoding& d) {
  if (d.obc >= kRc5xCommandBase)
    return fields(Protocol::kRc5x, d.device, 5, d.obc - kRc5xCommandBase, 6);
  return fields(Protocol::kRc5, d.device, 5, d.obc, 6);
}

std::optional<ParsedSignal> sony20(const Decoding& d) {
  if (!in_range(d.device, 5) || !in_range(d.subdevice, 8)) return std::nullopt;
  return fields(Protocol::kSirc20, d.device | d.subdevice << 5, 13, d.obc, 7);
}

// RCA sends its address and command most significant bit first; a Flipper
// counts them least significant bit first.
std::optional<ParsedSignal> rca(const Decoding& d) {
  if (!in_range(d.device, 4) || !byte_valid(d.obc)) return std::nullopt;
  return fields(Protocol::kRca, reverse_bits(d.device, 4), 4,
                reverse_bits(d.obc, 8), 8);
}

// The one reading of the other protocols' decodings.
std::optional<ParsedSignal> other_fields(const Decoding& d) {
  const std::string& name = d.protocol;
  if (name == "Aiwa") {
    if (!byte_valid(d.device) || !in_range(d.subdevice, 5)) return std::nullopt;
    return fields(Protocol::kNec42, d.device | d.subdevice << 8, 13, d.obc, 8);
  }
  if (name == "Panasonic") return panasonic(d);
  if (name == "Denon-K") return denon_k(d);
  if (name == "RC5") return rc5(d);
  if (name == "RC6") return fields(Protocol::kRc6, d.device, 8, d.obc, 8);
  if (name == "Sony12") return fields(Protocol::kSirc, d.device, 5, d.obc, 7);
  if (name == "Sony15") return fields(Protocol::kSirc15, d.device, 8, d.obc, 7);
  if (name == "Sony20") return sony20(d);
  if (name == "RCA" || name == "RCA-38") return rca(d);
  return std::nullopt;
}

}  // namespace

int effective_carrier(int freq) { return freq == 0 ? kDefaultCarrier : freq; }

double duty_fraction(int percent) {
  if (percent < 1 || percent > 100) return kDefaultDutyCycle;
  return percent / 100.0;
}

bool duration_matches(int rendered, int nominal) {
  const long long diff = std::llabs(static_cast<long long>(rendered) - nominal);
  return diff <= kToleranceFloor || kToleranceDivisor * diff <= nominal;
}

bool carrier_matches(int rendered, int nominal) {
  const long long diff =
      std::llabs(static_cast<long long>(effective_carrier(rendered)) - nominal);
  return kCarrierToleranceDivisor * diff <= nominal;
}

bool frame_matches(const std::vector<int>& nominal,
                   const std::vector<int>& rendered) {
  if (nominal.empty() || rendered.size() < nominal.size()) return false;
  int longest_space = 0;
  for (size_t k = 0; k < nominal.size(); ++k) {
    if (!duration_matches(rendered[k], nominal[k])) return false;
    if (k % 2 == 1) longest_space = std::max(longest_space, nominal[k]);
  }
  if (rendered.size() == nominal.size()) return true;
  // What follows must be a space no frame space could be.
  const int gap = rendered[nominal.size()];
  return gap > longest_space && !duration_matches(gap, longest_space);
}

bool signal_matches(const ParsedSignal& signal,
                    const std::vector<int>& durations, int carrier) {
  if (!carrier_matches(carrier, nominal_carrier(signal.protocol))) return false;
  const int toggles = has_toggle(signal.protocol) ? 2 : 1;
  for (int toggle = 0; toggle < toggles; ++toggle)
    if (frame_matches(nominal_frame(signal, toggle), durations)) return true;
  return false;
}

std::vector<ParsedSignal> candidates(const Decoding& d,
                                     const std::vector<int>& durations,
                                     int carrier) {
  const std::string& name = d.protocol;
  std::optional<Bytes> bytes;
  if (nec_name(name, false) || name == "Pioneer")
    bytes = nec_bytes(d);
  else if (starts_with(name, "Tivo"))
    bytes = tivo_bytes(d);
  else if (name == "Apple")
    bytes = apple_bytes(d);
  if (bytes) return nec_frame(*bytes, durations, carrier);
  if (nec_name(name, true)) {
    // NECx frames are Samsung32 or nothing.
    bytes = nec_bytes(d);
    std::optional<ParsedSignal> s =
        bytes && byte_valid(d.obc) ? samsung32(*bytes) : std::nullopt;
    return s ? std::vector<ParsedSignal>{*s} : std::vector<ParsedSignal>{};
  }
  std::optional<ParsedSignal> s = other_fields(d);
  return s ? std::vector<ParsedSignal>{*s} : std::vector<ParsedSignal>{};
}

FlipperCode map_code(const CodeInfo& code, int remote_freq) {
  FlipperCode out;
  if (!code.rendered || code.durations.empty()) {
    out.outcome = Outcome::kNotRendered;
    return out;
  }
  const int carrier =
      effective_carrier(code.freq != 0 ? code.freq : remote_freq);
  for (const Decoding& d : code.decodings) {
    for (const ParsedSignal& signal : candidates(d, code.durations, carrier)) {
      if (signal_matches(signal, code.durations, carrier)) {
        out.outcome = Outcome::kParsed;
        out.parsed = signal;
        return out;
      }
    }
  }
  out.frequency = carrier;
  out.duty_cycle = duty_fraction(code.duty_cycle);
  if (code.durations.size() > kMaxRawDurations)
    out.outcome = Outcome::kTooLong;
  else if (out.frequency < kMinRawCarrier || out.frequency > kMaxRawCarrier)
    out.outcome = Outcome::kCarrierOutOfRange;
  else
    out.outcome = Outcome::kRaw;
  return out;
}

}  // namespace flipper
}  // namespace tavrel
