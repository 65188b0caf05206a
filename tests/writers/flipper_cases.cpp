/*
 * Builds signals in microseconds with vt::Train and pairs each with the decoder name and the
 * Flipper entry expected for it. The small helpers turn bytes or fields into one protocol's frame,
 * and build() lists their output as table rows. renderedCases() builds that table once, and
 * renderedCase() picks a row from it by label. A test passes a row's durations to renderedCode(),
 * which runs the decoder through decodings() and returns a CodeInfo ready for the Flipper writer.
 */
#include "writers/flipper_cases.h"

#include <stdexcept>

namespace ft {

namespace {

constexpr int kGap = 40000;  // us after a pulse-distance frame

// Packs the first byte into the lowest eight bits, so sending the value least significant bit
// first puts the bytes on air in the order listed: {0x04, 0xFB, 0x08, 0xF7} becomes 0xF708FB04.
// More than eight bytes would shift past the 64-bit result.
uint64_t bytesValue(std::initializer_list<int> bytes) {
  uint64_t v = 0;
  int k = 0;
  for (int b : bytes) v |= uint64_t(b) << (8 * k++);
  return v;
}

// Microseconds throughout. A bit is a mark of `unit` followed by a space of zeroOff or oneOff, so
// only the space tells a 0 from a 1.
struct Timing {
  int leadOn, leadOff, unit, zeroOff, oneOff;
};
constexpr Timing kNec{9000, 4500, 560, 560, 1690};
// As many LIRC configurations measured it.
constexpr Timing kNecMeasured{8900, 4400, 600, 520, 1620};
constexpr Timing kSamsung{4500, 4500, 560, 560, 1690};
constexpr Timing kPioneer{8500, 4250, 560, 560, 1690};
constexpr Timing kKaseikyo{3456, 1728, 432, 432, 1296};
constexpr Timing kRca{4000, 4000, 500, 1000, 2000};

vt::Train pulseDistance(const Timing& t, uint64_t bits, int count,
                        int gap = kGap) {
  // The extra mark after the last bit ends that bit's space. Without it the space would run into
  // the gap and its length, which holds the bit's value, would be lost.
  vt::Train f;
  f.pair(t.leadOn, t.leadOff)
      .pulseDistance(bits, count, vt::kLsbFirst, t.unit, t.zeroOff, t.oneOff)
      .mark(t.unit)
      .space(gap);
  return f;
}

vt::Train nec(std::initializer_list<int> bytes, const Timing& t = kNec,
              int gap = kGap) {
  return pulseDistance(t, bytesValue(bytes), int(bytes.size()) * 8, gap);
}

// NEC dittos: 9000/2250 and a stop mark, every 108 ms.
vt::Train withDittos(vt::Train t, int count) {
  for (int k = 0; k < count; ++k) t.pair(9000, 2250).pair(560, 96190);
  return t;
}

// Aiwa: 8-bit device, 5-bit sub-device, their complements, command and
// its complement.
vt::Train aiwa(int device, int sub, int command) {
  // Device and sub-device form a 13-bit address, so its complement is taken with 0x1FFF and starts
  // at bit 13. For 0x45 and 0x03 the address is 0x345 and the complement 0x1CBA. The command
  // follows at bit 26 and its complement at bit 34, ending at bit 42, the count sent.
  const uint64_t address = uint64_t(device) | uint64_t(sub) << 8;
  const uint64_t bits = address | (0x1FFF ^ address) << 13 |
                        uint64_t(command) << 26 |
                        uint64_t(0xFF ^ command) << 34;
  return pulseDistance(kNec, bits, 42);
}

// The list must hold five bytes, since b[4] is read. The sixth is the XOR of the three before it:
// 0x80, 0x3D and 0x41 give 0xFC. Together they make the 48 bits sent.
vt::Train kaseikyo(std::initializer_list<int> first4) {
  std::vector<int> b(first4);
  b.push_back(b[2] ^ b[3] ^ b[4]);
  uint64_t v = 0;
  for (size_t k = 0; k < b.size(); ++k) v |= uint64_t(b[k]) << (8 * k);
  return pulseDistance(kKaseikyo, v, 48);
}

// RC5: start 1, field bit, toggle, 5 address and 6 command bits, 889 us
// halves, a 1 rising; 113.8 ms frame period.
vt::Train rc5(int field, int toggle, int address, int command) {
  vt::Train t;
  // The first three bits come from 4u | field << 1 | toggle, so field 1 with toggle 0 gives 0b110.
  // Fourteen bits of two 889 us halves last 24892 us, which leaves a gap of 88900 us in the frame
  // period.
  t.biphase(4u | field << 1 | toggle, 3, vt::kMsbFirst, 889, true)
      .biphase(address << 6 | command, 11, vt::kMsbFirst, 889, true)
      .space(113792 - 14 * 2 * 889);
  return t;
}

vt::Train rc5x(int device, int sub, int command) {
  vt::Train t;
  // The pause of 3556 us splits the frame after the eight leading bits. The 12 bits behind it hold
  // the sub-device in the upper six and the command in the lower six: 0x15 and 0x2D give 0x56D.
  t.biphase(0b110, 3, vt::kMsbFirst, 889, true)
      .biphase(device, 5, vt::kMsbFirst, 889, true)
      .space(4 * 889)
      .biphase(sub << 6 | command, 12, vt::kMsbFirst, 889, true)
      .space(90000);
  return t;
}

// RC6: leader, start 1, mode, double-width trailer, data bits.
vt::Train rc6(int mode, int trailer, uint64_t data, int count) {
  vt::Train t;
  t.mark(2666).space(889);
  // The trailer is a biphase call of its own because its halves last 889 us instead of 444. In
  // mode 0 the 16 data bits carry the device above the command, so 0x1234 is device 0x12, command
  // 0x34.
  t.biphase(1, 1, vt::kMsbFirst, 444, false)
      .biphase(mode, 3, vt::kMsbFirst, 444, false)
      .biphase(trailer, 1, vt::kMsbFirst, 889, false)
      .biphase(data, count, vt::kMsbFirst, 444, false)
      .space(83000);
  return t;
}

// Sony: three frames in a 45 ms period.
vt::Train sony(uint32_t value, int bits) {
  vt::Train f;
  f.pair(2400, 600).pulseWidth(value, bits, vt::kLsbFirst, 600, 1200, 600);
  // Adds up the frame so that the gap can fill the period: 3000 us of lead-in, then 1800 us for a
  // 1 and 1200 us for a 0. The Sony12 value 0x95 has four ones and eight zeros, 19800 us in all,
  // so its gap is 25200 us. Even twenty ones take only 39000 us, so the gap stays positive.
  int length = 3000;
  for (int k = 0; k < bits; ++k) length += ((value >> k) & 1 ? 1800 : 1200);
  f.space(45000 - length);
  return f.repeat(3);
}

// RCA: device and command most significant bit first, then both
// complemented.
vt::Train rca(int device, int command) {
  // The space alone carries the bit. The complements below are plain subtractions from 15 and 255,
  // which hold only for a device of 4 bits and a command of 8.
  auto bit = [](vt::Train& t, bool b) { t.pair(500, b ? 2000 : 1000); };
  vt::Train t;
  t.pair(4000, 4000)
      .bits(device, 4, vt::kMsbFirst, bit)
      .bits(command, 8, vt::kMsbFirst, bit)
      .bits(15 - device, 4, vt::kMsbFirst, bit)
      .bits(255 - command, 8, vt::kMsbFirst, bit)
      .pair(500, 8000);
  return t;
}

// Reverses the lowest `bits` bits. rca() sends its fields most significant bit first, while the
// entry expected for it holds them reversed: 0xA over 4 bits becomes 0x5, and 0x5C over 8 bits
// becomes 0x3A.
int bitReverse(int v, int bits) {
  int r = 0;
  for (int k = 0; k < bits; ++k) r |= ((v >> k) & 1) << (bits - 1 - k);
  return r;
}

// Rows follow the member order of RenderedCase. An empty Flipper protocol marks a code that must
// stay raw, and its address and command are then 0. NECext rows expect two bytes per field, first
// byte lowest: 0x04, 0x12 is address 0x1204. The SIRC20 address puts the third field above five
// bits: 0x1A | 0x47 << 5 is 0x8FA.
std::vector<RenderedCase> build() {
  auto d = [](const vt::Train& t) { return t.durations(); };
  return {
      {"NEC", d(nec({0x04, 0xFB, 0x08, 0xF7})), 38000, "NEC", "NEC", 0x04,
       0x08},
      {"NEC at LIRC's default carrier, measured timing",
       d(nec({0x04, 0xFB, 0x08, 0xF7}, kNecMeasured)), 0, "NEC", "NEC", 0x04,
       0x08},
      {"NEC with dittos", d(withDittos(nec({0x20, 0xDF, 0x10, 0xEF}), 2)),
       38000, "NEC1", "NEC", 0x20, 0x10},
      {"NECext: sub-device not the complement",
       d(nec({0x04, 0x12, 0x08, 0xF7})), 38000, "NEC", "NECext", 0x1204,
       0xF708},
      {"NECext: byte 3 not the complement",
       d(withDittos(nec({0x04, 0xFB, 0x08, 0x11}), 1)), 38000, "NEC1-f16",
       "NECext", 0xFB04, 0x1108},
      {"NEC lead-in at 40 kHz is NEC", d(nec({0xAA, 0x55, 0x10, 0xEF})), 40000,
       "Pioneer", "NEC", 0xAA, 0x10},
      {"Pioneer", d(nec({0xAA, 0x55, 0x10, 0xEF}, kPioneer)), 40000, "Pioneer",
       "Pioneer", 0xAA, 0x10},
      {"Pioneer lead-in, address not complemented",
       d(nec({0xAA, 0x12, 0x10, 0xEF}, kPioneer)), 40000, "Pioneer", "", 0, 0},
      {"Samsung32", d(nec({0x07, 0x07, 0x02, 0xFD}, kSamsung)), 38000, "NECx",
       "Samsung32", 0x07, 0x02},
      {"Samsung32 sent twice, which the decoder names NEC",
       d(nec({0x07, 0x07, 0x02, 0xFD}, kSamsung, 30000).repeat(2)), 38000,
       "NEC", "Samsung32", 0x07, 0x02},
      {"NECx, address byte not repeated",
       d(nec({0x07, 0xF8, 0x02, 0xFD}, kSamsung)), 38000, "NECx", "", 0, 0},
      {"Aiwa", d(aiwa(0x45, 0x03, 0x12)), 38000, "Aiwa", "NEC42", 0x345, 0x12},
      {"Tivo", d(nec({0x85, 0x30, 0x10, 0xE5})), 38000, "Tivo unit=5", "NECext",
       0x3085, 0xE510},
      {"Apple", d(nec({0xEE, 0x87, 0x0A, 0x4F})), 38000, "Apple", "NECext",
       0x87EE, 0x4F0A},
      {"Panasonic", d(kaseikyo({0x02, 0x20, 0x80, 0x3D, 0x41})), 37000,
       "Panasonic", "Kaseikyo", 0x0120028D, 0x13},
      {"Denon-K", d(kaseikyo({0x54, 0x32, 0x20, 0x51, 0x2A})), 38000, "Denon-K",
       "Kaseikyo", 0x00325421, 0x2A5},
      {"Denon-K with id bits", d(kaseikyo({0x54, 0x32, 0x20, 0x51, 0xEA})),
       38000, "Denon-K", "Kaseikyo", 0x03325421, 0x2A5},
      {"RC5", d(rc5(1, 0, 5, 0x35)), 36000, "RC5", "RC5", 5, 0x35},
      {"RC5 with the toggle set", d(rc5(1, 1, 5, 0x35)), 36000, "RC5", "RC5", 5,
       0x35},
      {"RC5 command from 64 is RC5X", d(rc5(0, 0, 5, 0x10)), 36000, "RC5",
       "RC5X", 5, 0x10},
      {"20-bit RC5x is no Flipper RC5X", d(rc5x(5, 0x15, 0x2D)), 36000, "RC5x",
       "", 0, 0},
      {"RC6 mode 0", d(rc6(0, 1, 0x1234, 16)), 36000, "RC6", "RC6", 0x12, 0x34},
      {"RC6 mode 0, toggle clear", d(rc6(0, 0, 0x1234, 16)), 36000, "RC6",
       "RC6", 0x12, 0x34},
      {"RC6 mode 6 is raw", d(rc6(6, 0, 0x800F840D, 32)), 36000, "MCE", "", 0,
       0},
      {"Sony12", d(sony(0x15 | 1 << 7, 12)), 40000, "Sony12", "SIRC", 1, 0x15},
      {"Sony15", d(sony(0x2A | 0x97 << 7, 15)), 40000, "Sony15", "SIRC15", 0x97,
       0x2A},
      {"Sony20", d(sony(0x39 | 0x1A << 7 | 0x47 << 12, 20)), 40000, "Sony20",
       "SIRC20", 0x1A | 0x47 << 5, 0x39},
      {"RCA-38", d(rca(0xA, 0x5C)), 38000, "RCA-38", "RCA",
       uint32_t(bitReverse(0xA, 4)), uint32_t(bitReverse(0x5C, 8))},
      {"RCA at 56 kHz is raw", d(rca(0xA, 0x5C)), 56000, "RCA", "", 0, 0},
  };
}

}  // namespace

const std::vector<RenderedCase>& renderedCases() {
  // Built on first use and kept until the program ends, so references handed out here and by
  // renderedCase() stay valid.
  static const std::vector<RenderedCase> cases = build();
  return cases;
}

// Labels have to be unique, as the first match wins. A mistyped label throws instead of giving a
// test the wrong signal.
const RenderedCase& renderedCase(const std::string& label) {
  for (const RenderedCase& c : renderedCases())
    if (label == c.label) return c;
  throw std::invalid_argument("no rendered case " + label);
}

std::vector<tavrel::Decoding> decodings(const std::vector<int>& durations,
                                        int freq) {
  std::vector<tavrel::Decoding> out;
  // A burst is a mark with its space, so an odd last duration is not counted: three durations make
  // one burst.
  const int bursts = int(durations.size() / 2);
  // A frequency of 0 means the configuration names no carrier; the decoder is then given 38000 Hz.
  for (const vt::Decoding& v :
       vt::decodeAll(durations, freq == 0 ? 38000 : freq, bursts, 0)) {
    tavrel::Decoding d;
    d.protocol = v.protocol;
    d.device = v.device;
    d.subdevice = v.subDevice;
    d.obc = v.obc;
    for (int k = 0; k < 4; ++k) d.hex[k] = v.hex[k];
    d.misc = v.misc;
    d.error = v.error;
    out.push_back(d);
  }
  return out;
}

// Stores `freq` as given, so a 0 reaches the writer as 0 even though the decodings were made at
// 38000 Hz.
tavrel::CodeInfo renderedCode(const std::string& name,
                              const std::vector<int>& durations, int freq) {
  tavrel::CodeInfo c;
  c.name = name;
  c.rendered = true;
  c.durations = durations;
  c.length = int(durations.size());
  c.freq = freq;
  c.decodings = decodings(durations, freq);
  return c;
}

}  // namespace ft
