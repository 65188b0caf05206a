#include "flipper_nominal.h"

#include <initializer_list>
#include <utility>

namespace tavrel {
namespace flipper {

namespace {

// Pulse-distance protocols: a lead-in, the bits least significant first as
// a mark followed by a short (0) or long (1) space, and a stop mark.
// Durations in microseconds, carrier in Hz.
struct PulseDistance {
  int lead_mark, lead_space;
  int mark, zero_space, one_space;
  int carrier;
};

constexpr PulseDistance kNecTiming{9000, 4500, 560, 560, 1690, 38000};
constexpr PulseDistance kSamsungTiming{4500, 4500, 560, 560, 1690, 38000};
constexpr PulseDistance kPioneerTiming{8500, 4250, 560, 560, 1690, 40000};
constexpr PulseDistance kKaseikyoTiming{3456, 1728, 432, 432, 1296, 37000};
constexpr PulseDistance kRcaTiming{4000, 4000, 500, 1000, 2000, 38000};

// RC5: bi-phase with half-bits of 889 us, 14 bits most significant first:
// two start bits (the second one the inverted command bit 6 in the extended
// form), the toggle, 5 address bits, 6 command bits. A 1 is a space then a
// mark.
constexpr int kRc5Half = 889;
constexpr int kRc5Carrier = 36000;
constexpr int kRc5AddressBits = 5, kRc5CommandBits = 6;

// RC6 mode 0: a leader of 6 units mark and 2 units space, a start bit 1,
// three mode bits 0, the toggle as a trailer bit of double width, then 8
// address and 8 command bits, most significant first. A 1 is a mark then a
// space.
constexpr int kRc6Unit = 444;
constexpr int kRc6LeaderMark = 2666, kRc6LeaderSpace = 889;
constexpr int kRc6Carrier = 36000;
constexpr int kRc6ModeBits = 3;

// SIRC: a 2400 us lead-in mark and a 600 us space, then the 7 command bits
// and the address bits least significant first, each a mark of 1200 us (1)
// or 600 us (0) followed by a 600 us space.
constexpr int kSircLeadMark = 2400, kSircUnit = 600;
constexpr int kSircCarrier = 40000;
constexpr int kSircCommandBits = 7;

constexpr uint32_t mask(int bits) {
  return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// Durations under construction: a mark after a mark, or a space after a
// space, lengthens the last duration, so bi-phase half-bits merge.
class Frame {
 public:
  void mark(int us) { level(true, us); }
  void space(int us) { level(false, us); }

  // Pulse-distance bits, least significant first.
  void pulse_distance(const PulseDistance& t, uint32_t value, int bits) {
    for (int k = 0; k < bits; ++k) {
      mark(t.mark);
      space((value >> k) & 1 ? t.one_space : t.zero_space);
    }
  }

  // Pulse-width bits, least significant first (SIRC).
  void pulse_width(uint32_t value, int bits) {
    for (int k = 0; k < bits; ++k) {
      mark((value >> k) & 1 ? 2 * kSircUnit : kSircUnit);
      space(kSircUnit);
    }
  }

  // Bi-phase bits, most significant first; `one_rises`: a 1 is a space
  // then a mark (RC5), else a mark then a space (RC6).
  void biphase(uint32_t value, int bits, int half, bool one_rises) {
    for (int k = bits - 1; k >= 0; --k) {
      const bool rising = (((value >> k) & 1) != 0) == one_rises;
      if (rising) {
        space(half);
        mark(half);
      } else {
        mark(half);
        space(half);
      }
    }
  }

  // The frame up to its last mark.
  std::vector<int> take() {
    if (!durations_.empty() && durations_.size() % 2 == 0)
      durations_.pop_back();
    return std::move(durations_);
  }

 private:
  void level(bool on, int us) {
    if (durations_.empty()) {
      // A signal starts with a mark: a leading space is not sent.
      if (on) durations_.push_back(us);
      return;
    }
    const bool last_is_mark = durations_.size() % 2 == 1;
    if (last_is_mark == on)
      durations_.back() += us;
    else
      durations_.push_back(us);
  }

  std::vector<int> durations_;
};

// One field of a pulse-distance frame: `bits` bits of `value`.
struct Field {
  uint32_t value;
  int bits;
};

std::vector<int> pulse_distance_frame(const PulseDistance& t,
                                      std::initializer_list<Field> fields) {
  Frame f;
  f.mark(t.lead_mark);
  f.space(t.lead_space);
  for (const Field& field : fields)
    f.pulse_distance(t, field.value & mask(field.bits), field.bits);
  f.mark(t.mark);
  return f.take();
}

std::vector<int> rc5_frame(uint32_t address, uint32_t command, bool extended,
                           int toggle) {
  const uint32_t second_start = extended ? 0 : 1;
  const uint32_t bits = 1u << 13 | second_start << 12 |
                        uint32_t(toggle & 1) << 11 |
                        (address & mask(kRc5AddressBits)) << 6 |
                        (command & mask(kRc5CommandBits));
  Frame f;
  f.biphase(bits, 14, kRc5Half, true);
  return f.take();
}

std::vector<int> rc6_frame(uint32_t address, uint32_t command, int toggle) {
  Frame f;
  f.mark(kRc6LeaderMark);
  f.space(kRc6LeaderSpace);
  f.biphase(1, 1, kRc6Unit, false);
  f.biphase(0, kRc6ModeBits, kRc6Unit, false);
  f.biphase(uint32_t(toggle & 1), 1, 2 * kRc6Unit, false);
  f.biphase((address & 0xFF) << 8 | (command & 0xFF), 16, kRc6Unit, false);
  return f.take();
}

std::vector<int> sirc_frame(uint32_t address, uint32_t command,
                            int address_bits) {
  Frame f;
  f.mark(kSircLeadMark);
  f.space(kSircUnit);
  f.pulse_width(command & mask(kSircCommandBits), kSircCommandBits);
  f.pulse_width(address & mask(address_bits), address_bits);
  return f.take();
}

std::vector<int> kaseikyo_frame(uint32_t address, uint32_t command) {
  Frame f;
  const PulseDistance& t = kKaseikyoTiming;
  f.mark(t.lead_mark);
  f.space(t.lead_space);
  for (int byte : kaseikyo_bytes(address, command))
    f.pulse_distance(t, uint32_t(byte), 8);
  f.mark(t.mark);
  return f.take();
}

}  // namespace

bool operator==(const ParsedSignal& a, const ParsedSignal& b) {
  return a.protocol == b.protocol && a.address == b.address &&
         a.command == b.command;
}

const char* protocol_name(Protocol protocol) {
  switch (protocol) {
    case Protocol::kNec:
      return "NEC";
    case Protocol::kNecExt:
      return "NECext";
    case Protocol::kNec42:
      return "NEC42";
    case Protocol::kSamsung32:
      return "Samsung32";
    case Protocol::kPioneer:
      return "Pioneer";
    case Protocol::kKaseikyo:
      return "Kaseikyo";
    case Protocol::kRc5:
      return "RC5";
    case Protocol::kRc5x:
      return "RC5X";
    case Protocol::kRc6:
      return "RC6";
    case Protocol::kSirc:
      return "SIRC";
    case Protocol::kSirc15:
      return "SIRC15";
    case Protocol::kSirc20:
      return "SIRC20";
    case Protocol::kRca:
      return "RCA";
  }
  return "";
}

int nominal_carrier(Protocol protocol) {
  switch (protocol) {
    case Protocol::kNec:
    case Protocol::kNecExt:
    case Protocol::kNec42:
      return kNecTiming.carrier;
    case Protocol::kSamsung32:
      return kSamsungTiming.carrier;
    case Protocol::kPioneer:
      return kPioneerTiming.carrier;
    case Protocol::kKaseikyo:
      return kKaseikyoTiming.carrier;
    case Protocol::kRc5:
    case Protocol::kRc5x:
      return kRc5Carrier;
    case Protocol::kRc6:
      return kRc6Carrier;
    case Protocol::kSirc:
    case Protocol::kSirc15:
    case Protocol::kSirc20:
      return kSircCarrier;
    case Protocol::kRca:
      return kRcaTiming.carrier;
  }
  return 0;
}

bool has_toggle(Protocol protocol) {
  return protocol == Protocol::kRc5 || protocol == Protocol::kRc5x ||
         protocol == Protocol::kRc6;
}

int kaseikyo_parity(int maker_code) {
  const int x = (maker_code ^ (maker_code >> 8)) & 0xFF;
  return (x ^ (x >> 4)) & 0xF;
}

std::vector<int> kaseikyo_bytes(uint32_t address, uint32_t command) {
  const int maker = int(address >> 8) & 0xFFFF;
  const int genre1 = int(address >> 4) & 0xF, genre2 = int(address) & 0xF;
  const int id = int(address >> 24) & 0x3;
  const int cmd = int(command) & 0x3FF;
  const int d2 = kaseikyo_parity(maker) | genre1 << 4;
  const int d3 = genre2 | (cmd & 0xF) << 4;
  const int d4 = cmd >> 4 | id << 6;
  return {maker & 0xFF, maker >> 8, d2, d3, d4, d2 ^ d3 ^ d4};
}

std::vector<int> nominal_frame(const ParsedSignal& s, int toggle) {
  const uint32_t a = s.address, c = s.command;
  switch (s.protocol) {
    case Protocol::kNec:
      return pulse_distance_frame(kNecTiming,
                                  {{a, 8}, {~a, 8}, {c, 8}, {~c, 8}});
    case Protocol::kNecExt:
      return pulse_distance_frame(kNecTiming, {{a, 16}, {c, 16}});
    case Protocol::kNec42:
      return pulse_distance_frame(kNecTiming,
                                  {{a, 13}, {~a, 13}, {c, 8}, {~c, 8}});
    case Protocol::kSamsung32:
      return pulse_distance_frame(kSamsungTiming,
                                  {{a, 8}, {a, 8}, {c, 8}, {~c, 8}});
    case Protocol::kPioneer:
      return pulse_distance_frame(kPioneerTiming,
                                  {{a, 8}, {~a, 8}, {c, 8}, {~c, 8}});
    case Protocol::kKaseikyo:
      return kaseikyo_frame(a, c);
    case Protocol::kRc5:
      return rc5_frame(a, c, false, toggle);
    case Protocol::kRc5x:
      return rc5_frame(a, c, true, toggle);
    case Protocol::kRc6:
      return rc6_frame(a, c, toggle);
    case Protocol::kSirc:
      return sirc_frame(a, c, 5);
    case Protocol::kSirc15:
      return sirc_frame(a, c, 8);
    case Protocol::kSirc20:
      return sirc_frame(a, c, 13);
    case Protocol::kRca:
      return pulse_distance_frame(kRcaTiming,
                                  {{a, 4}, {c, 8}, {~a, 4}, {~c, 8}});
  }
  return {};
}

}  // namespace flipper
}  // namespace tavrel
