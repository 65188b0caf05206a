// SPDX-License-Identifier: GPL-2.0-or-later
// A large LIRC configuration for the benchmarks and the golden outputs:
// remotes of the four most common code families, the way real
// configurations describe them (NEC and Sony as space-encoded remotes with
// a header, RC5 and RC6 as bi-phase remotes), plus a few raw-code remotes,
// with distinct code values. The text depends only on the arguments.
#ifndef TAVREL_BENCH_CONFIG_GEN_H
#define TAVREL_BENCH_CONFIG_GEN_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

// Codes per generated remote.
constexpr int kCodesPerRemote = 250;

enum class Family { kNec, kRc5, kRc6, kSony, kRaw };
constexpr Family kFamilies[] = {Family::kNec, Family::kRc5, Family::kRc6,
                                Family::kSony};

inline const char* remoteHeader(Family f) {
  switch (f) {
    case Family::kNec:
      return "  bits           16\n"
             "  flags SPACE_ENC|CONST_LENGTH\n"
             "  eps            30\n"
             "  aeps          100\n"
             "  header       9000  4500\n"
             "  one           560  1690\n"
             "  zero          560   560\n"
             "  ptrail        560\n"
             "  repeat       9000  2250\n"
             "  pre_data_bits   16\n"
             "  pre_data       0x%04X\n"
             "  gap          108000\n"
             "  toggle_bit_mask 0x0\n";
    case Family::kRc5:
      return "  bits           13\n"
             "  flags RC5|CONST_LENGTH\n"
             "  eps            30\n"
             "  aeps          100\n"
             "  one           889   889\n"
             "  zero          889   889\n"
             "  plead         889\n"
             "  gap          113792\n"
             "  toggle_bit_mask 0x800\n"
             "  frequency    36000\n";
    case Family::kRc6:
      // Start bit, three mode bits and the double-length trailer bit as
      // pre_data; device and command bytes as the code. LIRC writes RC6
      // bits inverted: pre_data 0x0E is start 1, mode 0, trailer 1.
      return "  bits           16\n"
             "  flags RC6|CONST_LENGTH\n"
             "  eps            30\n"
             "  aeps          100\n"
             "  header       2666   889\n"
             "  one           444   444\n"
             "  zero          444   444\n"
             "  pre_data_bits   5\n"
             "  pre_data       0x0E\n"
             "  gap          106000\n"
             "  toggle_bit_mask 0x10000\n"
             "  rc6_mask     0x10000\n"
             "  frequency    36000\n";
    case Family::kSony:
      return "  bits           12\n"
             "  flags SPACE_ENC|CONST_LENGTH\n"
             "  eps            30\n"
             "  aeps          100\n"
             "  header       2400   600\n"
             "  one          1200   600\n"
             "  zero          600   600\n"
             "  gap          45000\n"
             "  min_repeat      2\n"
             "  toggle_bit_mask 0x0\n"
             "  frequency    40000\n";
    case Family::kRaw:
      return "  flags RAW_CODES\n"
             "  eps            30\n"
             "  aeps          100\n"
             "  gap          40000\n";
  }
  return "";
}

inline const char* familyName(Family f) {
  switch (f) {
    case Family::kNec:
      return "NEC";
    case Family::kRc5:
      return "RC5";
    case Family::kRc6:
      return "RC6";
    case Family::kSony:
      return "Sony";
    case Family::kRaw:
      return "Raw";
  }
  return "";
}

// Code value number i of remote r of family f.
inline unsigned codeValue(Family f, int r, int i) {
  switch (f) {
    case Family::kNec: {
      unsigned c = static_cast<unsigned>(i) & 0xFF;
      return c << 8 | (~c & 0xFF);
    }
    case Family::kRc5:  // field bit, toggle 0, 5 device, 6 command bits
      return 0x1000 | ((static_cast<unsigned>(r) + i / 64) % 32) << 6 |
             (i % 64);
    case Family::kRc6:  // device, command, inverted
      return ~(((static_cast<unsigned>(r) + i / 256) & 0xFF) << 8 |
               (i & 0xFF)) &
             0xFFFF;
    case Family::kSony:  // 7 command bits, 5 device bits (sent LSB first)
      return static_cast<unsigned>(i);
    case Family::kRaw:
      return static_cast<unsigned>(i);
  }
  return 0;
}

inline void appendf(std::string& s, const char* format, unsigned a = 0,
                    unsigned b = 0) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, format, a, b);
  s += buf;
}

// A raw code: a pulse-distance frame of `bits` bits with its own timing,
// which no named protocol claims.
inline void appendRawCode(std::string& s, unsigned value, int variant) {
  const unsigned lead = 3000 + 100 * (variant % 7);  // us
  const unsigned unit = 400 + 10 * (variant % 5);    // us
  appendf(s, "    name RAW_%04u\n", value);
  appendf(s, "      %u %u\n", lead, lead);
  const int bits = 20;
  for (int b = 0; b < bits; ++b)
    appendf(s, "      %u %u\n", unit, (value >> b & 1) ? 3 * unit : unit);
  appendf(s, "      %u\n", unit);
}

// Total codes rounded up to whole remotes, spread evenly over the four
// families; rawRemotes raw-code remotes (of 16 codes) come last.
inline std::string generateConfig(int totalCodes, int rawRemotes = 0) {
  std::string s =
      "#\n# Generated configuration: remotes of the common code families.\n#\n";
  int remotes = (totalCodes + kCodesPerRemote - 1) / kCodesPerRemote;
  for (int r = 0; r < remotes; ++r) {
    Family f = kFamilies[r % 4];
    s += "\nbegin remote\n\n  name  Gen_";
    s += familyName(f);
    appendf(s, "_%02u\n", static_cast<unsigned>(r));
    appendf(s, remoteHeader(f), 0x20DFu ^ (static_cast<unsigned>(r) << 8));
    s += "\n      begin codes\n";
    for (int i = 0; i < kCodesPerRemote; ++i)
      appendf(s, "          KEY_%04u  0x%04X\n", static_cast<unsigned>(i),
              codeValue(f, r, i));
    s += "      end codes\n\nend remote\n";
  }
  for (int r = 0; r < rawRemotes; ++r) {
    appendf(s, "\nbegin remote\n\n  name  Gen_Raw_%02u\n",
            static_cast<unsigned>(r));
    s += remoteHeader(Family::kRaw);
    s += "\n  begin raw_codes\n";
    for (int i = 0; i < 16; ++i)
      appendRawCode(s, static_cast<unsigned>(r * 16 + i), r + i);
    s += "  end raw_codes\n\nend remote\n";
  }
  return s;
}

}  // namespace bench

#endif  // TAVREL_BENCH_CONFIG_GEN_H
