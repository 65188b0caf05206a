#include "pronto_short_forms.h"

#include <algorithm>
#include <cstdio>

#include "levels.h"
#include "pronto_input.h"

namespace vespin_cli {

namespace {

constexpr uint32_t kRc5Layout = 0x5000, kRc6Layout = 0x5001,
                   kNecLayout = 0x900A;
constexpr int kRc5Carrier = 36000, kRc6Carrier = 36000, kNecCarrier = 38000;

// RC5: half-bit time, frame period, widths of the fields.
constexpr int kRc5HalfBit = 889;
constexpr int kRc5Period = 113778;
constexpr uint32_t kRc5MaxSystem = 31, kRc5MaxCommand = 127;
constexpr uint32_t kRc5PlainCommands = 64;  // commands with the field bit set

// RC6 mode 0: unit time, leader, frame period.
constexpr int kRc6Unit = 444;
constexpr int kRc6LeaderMark = 6 * kRc6Unit, kRc6LeaderSpace = 2 * kRc6Unit;
constexpr int kRc6Period = 106700;
constexpr uint32_t kRc6MaxField = 255;

// NEC: lead-in, bit times, ditto, frame period.
constexpr int kNecLeadMark = 9000, kNecLeadSpace = 4500, kNecDittoSpace = 2250;
constexpr int kNecMark = 560, kNecZeroSpace = 560, kNecOneSpace = 1690;
constexpr int kNecPeriod = 108000;
constexpr uint32_t kMaxDataWord = 0xFFFF;

// Ends a frame with the space that fills it up to `period`, at least
// `minGap`.
std::vector<int> padToPeriod(LevelBuilder& l, int period, int minGap) {
  int64_t gap = std::max<int64_t>(period - l.total(), minGap);
  l.extendFinalSpace(gap);
  return l.take(minGap);
}

// Biphase bits, most significant first; `oneMarkFirst` tells whether a one
// bit starts with its mark.
void biphase(LevelBuilder& l, uint32_t value, int bits, int half,
             bool oneMarkFirst) {
  for (int i = bits - 1; i >= 0; --i) {
    bool one = (value >> i) & 1;
    bool first = one == oneMarkFirst;
    l.add(first, half);
    l.add(!first, half);
  }
}

std::string fieldError(const char* protocol, const char* field, uint32_t value,
                       uint32_t max) {
  char text[128];
  std::snprintf(text, sizeof text, "%s %s %04X is out of range (0000 to %04X)",
                protocol, field, value, max);
  return text;
}

void setRepeatOnly(CapturedSignal& out, std::vector<int> frame) {
  out.onceBursts = 0;
  out.repeatBursts = static_cast<int>(frame.size() / 2);
  out.durations = std::move(frame);
}

std::string renderRc5(uint32_t system, uint32_t command, CapturedSignal& out) {
  if (system > kRc5MaxSystem)
    return fieldError("RC5", "system", system, kRc5MaxSystem);
  if (command > kRc5MaxCommand)
    return fieldError("RC5", "command", command, kRc5MaxCommand);
  // Start bit, field bit, toggle 0, 5 system bits, 6 command bits; a one
  // is a space then a mark.
  uint32_t field = command < kRc5PlainCommands ? 1 : 0;
  uint32_t bits = 1u << 13 | field << 12 | system << 6 | (command & 0x3F);
  LevelBuilder l;
  biphase(l, bits, 14, kRc5HalfBit, false);
  setRepeatOnly(out, padToPeriod(l, kRc5Period, kRc5Period / 2));
  return "";
}

std::string renderRc6(uint32_t system, uint32_t command, CapturedSignal& out) {
  if (system > kRc6MaxField)
    return fieldError("RC6", "system", system, kRc6MaxField);
  if (command > kRc6MaxField)
    return fieldError("RC6", "command", command, kRc6MaxField);
  LevelBuilder l;
  l.add(true, kRc6LeaderMark);
  l.add(false, kRc6LeaderSpace);
  // Start bit 1, mode 000 (a one is a mark then a space), the toggle bit 0
  // of double width, then 8 system and 8 command bits.
  biphase(l, 0x8, 4, kRc6Unit, true);
  biphase(l, 0, 1, 2 * kRc6Unit, true);
  biphase(l, system << 8 | command, 16, kRc6Unit, true);
  setRepeatOnly(out, padToPeriod(l, kRc6Period, kRc6LeaderMark));
  return "";
}

std::string renderNec(uint32_t address, uint32_t command, CapturedSignal& out) {
  if (address > kMaxDataWord)
    return fieldError("NEC", "address word", address, kMaxDataWord);
  if (command > kMaxDataWord)
    return fieldError("NEC", "command word", command, kMaxDataWord);
  // The bytes in the order sent, each least significant bit first.
  const uint32_t bytes[4] = {address >> 8, address & 0xFF, command >> 8,
                             command & 0xFF};
  LevelBuilder lead;
  lead.add(true, kNecLeadMark);
  lead.add(false, kNecLeadSpace);
  for (uint32_t byte : bytes)
    for (int bit = 0; bit < 8; ++bit) {
      lead.add(true, kNecMark);
      lead.add(false, (byte >> bit) & 1 ? kNecOneSpace : kNecZeroSpace);
    }
  lead.add(true, kNecMark);
  LevelBuilder ditto;
  ditto.add(true, kNecLeadMark);
  ditto.add(false, kNecDittoSpace);
  ditto.add(true, kNecMark);
  std::vector<int> once = padToPeriod(lead, kNecPeriod, kNecLeadMark);
  std::vector<int> repeat = padToPeriod(ditto, kNecPeriod, kNecLeadMark);
  out.onceBursts = static_cast<int>(once.size() / 2);
  out.repeatBursts = static_cast<int>(repeat.size() / 2);
  out.durations = std::move(once);
  out.durations.insert(out.durations.end(), repeat.begin(), repeat.end());
  return "";
}

}  // namespace

bool isShortFormLayout(uint32_t layout) {
  return layout == kRc5Layout || layout == kRc6Layout || layout == kNecLayout;
}

std::string renderShortForm(const std::vector<uint32_t>& words,
                            CapturedSignal& out) {
  uint32_t layout = words[0], freqWord = words[1];
  int carrier = layout == kNecLayout   ? kNecCarrier
                : layout == kRc5Layout ? kRc5Carrier
                                       : kRc6Carrier;
  out.format = InputFormat::kPronto;
  out.freq = freqWord == 0 ? carrier : prontoCarrier(freqWord);
  if (layout == kRc5Layout) return renderRc5(words[4], words[5], out);
  if (layout == kRc6Layout) return renderRc6(words[4], words[5], out);
  return renderNec(words[4], words[5], out);
}

}  // namespace vespin_cli
