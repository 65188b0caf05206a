/*
 * Turns codes into the text blocks of a signals file and tallies what became of them.
 * append_flipper_block gets an outcome from flipper::map_code, counts it and returns before
 * writing anything when the code is left out, so the output never holds half a block. Otherwise it
 * writes the cleaned name, then either the parsed fields or the raw durations. The counters add up
 * across files with += and summary words them as one line. The header is not written by the block
 * function, so that is left to the caller.
 */
#include "flipper_format.h"

#include <charconv>
#include <cstdio>

namespace tavrel {

using flipper::FlipperCode;
using flipper::Outcome;

const char kFlipperHeader[] = "Filetype: IR signals file\nVersion: 1\n";

namespace {

constexpr char kReplacement = '_';

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at s[at], or 0.
size_t utf8_length(std::string_view s, size_t at) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative.
  const unsigned char c = static_cast<unsigned char>(s[at]);
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong forms, so they fall through to 0, as do stray continuation
  // bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    // Below 0x90 the sequence would be overlong; after F4, a second byte above 0x8F would pass
    // U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads below, which would otherwise run past a sequence cut off by the end of
  // the name.
  if (at + n > s.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(s[at + 1]);
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (!continuation(static_cast<unsigned char>(s[at + k]))) return 0;
  return n;
}

// Expects the nonzero length utf8_length gave for this position, so s[at + 1] exists when length
// is 2.
bool control(std::string_view s, size_t at, size_t length) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  if (length == 1) return c < 0x20 || c == 0x7F;
  // C1 controls, U+0080 to U+009F.
  return length == 2 && c == 0xC2 &&
         static_cast<unsigned char>(s[at + 1]) < 0xA0;
}

void append_number(std::string& out, long long value) {
  // A 64-bit value needs at most 20 characters with its sign, so to_chars cannot run out of room.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// Four bytes, least significant first: "04 FB 00 00".
void append_bytes(std::string& out, uint32_t value) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int k = 0; k < 4; ++k) {
    const unsigned byte = (value >> (8 * k)) & 0xFF;
    if (k > 0) out += ' ';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

void append_parsed(std::string& out, const flipper::ParsedSignal& s) {
  out += "type: parsed\nprotocol: ";
  out += flipper::protocol_name(s.protocol);
  out += "\naddress: ";
  append_bytes(out, s.address);
  out += "\ncommand: ";
  append_bytes(out, s.command);
  out += '\n';
}

void append_raw(std::string& out, const FlipperCode& c,
                const std::vector<int>& durations) {
  char duty[32];
  std::snprintf(duty, sizeof duty, "%.6f", c.duty_cycle);
  out += "type: raw\nfrequency: ";
  append_number(out, c.frequency);
  out += "\nduty_cycle: ";
  out += duty;
  out += "\ndata:";
  for (int d : durations) {
    out += ' ';
    append_number(out, d);
  }
  out += '\n';
}

// "<count> code" or "<count> codes".
void append_codes(std::string& out, int count) {
  append_number(out, count);
  out += count == 1 ? " code" : " codes";
}

// Appends "<count> code(s) <what>" after `separator` when count is not
// zero; `separator` becomes ", " for the items that follow.
void append_left_out(std::string& out, const char*& separator, int count,
                     const char* what) {
  // Returning before the separator changes lets the first nonzero count still get the opening ";
  // left out ".
  if (count == 0) return;
  out += separator;
  separator = ", ";
  append_codes(out, count);
  out += what;
}

}  // namespace

FlipperStats& FlipperStats::operator+=(const FlipperStats& o) {
  parsed += o.parsed;
  raw += o.raw;
  high_carrier += o.high_carrier;
  not_rendered += o.not_rendered;
  too_long += o.too_long;
  carrier_out_of_range += o.carrier_out_of_range;
  return *this;
}

int FlipperStats::left_out() const {
  return not_rendered + too_long + carrier_out_of_range;
}

std::string FlipperStats::summary() const {
  if (raw == 0 && left_out() == 0) return "";
  std::string out = "flipper: ";
  append_number(out, raw);
  out += " of ";
  // high_carrier is not added, being part of raw already. With 10 parsed, 2 raw and 1 too long
  // this gives "2 of 13 codes written raw; left out 1 code over 1024 durations".
  append_codes(out, parsed + raw + left_out());
  out += " written raw";
  const char* separator = "; left out ";
  append_left_out(out, separator, not_rendered, " LIRC could not render");
  append_left_out(out, separator, too_long, " over 1024 durations");
  append_left_out(out, separator, carrier_out_of_range,
                  " with a carrier outside 10 kHz to 1 MHz");
  if (high_carrier > 0) {
    out += "; ";
    append_number(out, high_carrier);
    out += " raw with a carrier above 56 kHz, which older firmware refuses";
  }
  return out;
}

std::string flipper_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    const size_t n = utf8_length(name, at);
    if (n == 0 || control(name, at, n)) {
      out += kReplacement;
      // An invalid byte advances by one, so a cut-off E2 82 gives "__"; a valid two-byte control
      // such as C2 85 gives a single "_".
      at += n == 0 ? 1 : n;
    } else {
      out.append(name, at, n);
      at += n;
    }
  }
  if (out.empty()) out += kReplacement;
  return out;
}

void append_flipper_block(std::string& out, const CodeInfo& code,
                          FlipperStats& stats, int remote_freq) {
  const FlipperCode c = flipper::map_code(code, remote_freq);
  switch (c.outcome) {
    case Outcome::kNotRendered:
      ++stats.not_rendered;
      return;
    case Outcome::kTooLong:
      ++stats.too_long;
      return;
    case Outcome::kCarrierOutOfRange:
      ++stats.carrier_out_of_range;
      return;
    case Outcome::kParsed:
    case Outcome::kRaw:
      break;
  }
  out += "#\nname: ";
  out += flipper_name(code.name);
  out += '\n';
  if (c.outcome == Outcome::kParsed) {
    ++stats.parsed;
    append_parsed(out, c.parsed);
    return;
  }
  ++stats.raw;
  // Counted on top of raw; exactly 56000 Hz does not count.
  if (c.frequency > flipper::kMaxOldFirmwareCarrier) ++stats.high_carrier;
  append_raw(out, c, code.durations);
}

}  // namespace tavrel
