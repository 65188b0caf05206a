// SPDX-License-Identifier: GPL-2.0-or-later
#include "pronto.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hex_pairs.h"
#include "ir_units.h"
#include "settings.h"

namespace tavrel {

namespace {

using ir_units::kProntoClock;
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr unsigned kWord38kHz = 109;  // 0x006d

// Adds 0.5 and truncates toward zero, as the word formulas ask. Values no
// word can hold (not a number, beyond 64 bits) come out as 0 instead of
// being an undefined conversion.
unsigned to_word(double x) {
  x += 0.5;
  if (!(std::fabs(x) < 9.0e18)) return 0;
  return static_cast<unsigned>(static_cast<long long>(x));
}

}  // namespace

unsigned freq2ccfcode(unsigned freq) {
  if (freq == 0) return kWord38kHz;
  return to_word(kMicrosecondsPerSecond /
                 (static_cast<double>(freq) * kProntoClock));
}

namespace {

// The carrier a time word counts periods of (Hz).
double carrier_of(unsigned freq) { return freq == 0 ? kDefaultFreq : freq; }

// Periods of carrier f in ccftime microseconds, rounded.
unsigned periods(int ccftime, double f) {
  return to_word(f * ccftime / kMicrosecondsPerSecond);
}

}  // namespace

unsigned us2ccftime(int ccftime, unsigned freq) {
  return periods(ccftime, carrier_of(freq));
}

namespace {

// Longest word text: a space and eight hexadecimal digits.
constexpr size_t kWordRoom = 9;
// The header words before the frequency word.
constexpr char kFirst[] = "0000";
// Words besides the durations: the frequency word, the pair count, the
// second header word and the gap after the signal.
constexpr size_t kFurtherWords = 4;

// Writes " " and the word as at least four lowercase hexadecimal digits
// (printf's " %04x") at p and returns the end, without a format call per
// word: a code has up to 257 words.
inline char* put_word(char* p, unsigned word) {
  if (word <= 0xFFFF) {  // nearly every word: exactly four digits
    p[0] = ' ';
    hex_pairs::put(p + 1, hex_pairs::kLower, word >> 8);
    hex_pairs::put(p + 3, hex_pairs::kLower, word);
    return p + 5;
  }
  int digits = 4;
  while (digits < 8 && (word >> (4 * digits)) != 0) ++digits;
  *p++ = ' ';
  for (int k = digits - 1; k >= 0; --k)
    *p++ = hex_pairs::kLower.pair[(word >> (4 * k)) & 0xF][1];
  return p;
}

// A duration and the text of its word (4-digit words only).
struct MemoSlot {
  int us;
  unsigned char length;  // bytes of text used
  char text[8];
};
static_assert(sizeof(MemoSlot::text) <= kWordRoom,
              "a copy of a text stays in a word's room");
constexpr unsigned kMemoSlots = 16;

// Slots that hold 0 us, whose word is 0 at any carrier.
struct ZeroSlots {
  MemoSlot slot[kMemoSlots];
  constexpr ZeroSlots() : slot() {
    for (MemoSlot& s : slot) s = {0, 5, {' ', '0', '0', '0', '0'}};
  }
};
constexpr ZeroSlots kZeroSlots;

// The word texts of durations at one carrier, kept by duration: the codes
// of a remote have few distinct durations, so that most of their words are
// copied rather than computed and formatted again.
class WordMemo {
 public:
  // Makes the memo one of carrier f, emptied when it was of another one.
  void use_carrier(double f) {
    if (f == f_) return;
    f_ = f;
    std::memcpy(slots_, kZeroSlots.slot, sizeof slots_);
  }

  // Writes the word of us as put_word does at p and returns the end; the
  // room at p is kWordRoom bytes.
  char* put(char* p, int us) {
    MemoSlot& s = slots_[static_cast<unsigned>(us) % kMemoSlots];
    if (s.us != us) {
      const unsigned word = periods(us, f_);
      if (word > 0xFFFF) return put_word(p, word);
      s.us = us;
      s.length = static_cast<unsigned char>(put_word(s.text, word) - s.text);
    }
    const unsigned length = s.length;
    std::memcpy(p, s.text, sizeof s.text);
    return p + length;
  }

 private:
  double f_ = 0;  // no carrier: carrier_of is never 0
  MemoSlot slots_[kMemoSlots] = {};
};

}  // namespace

void append_ccf_words(std::string& out, unsigned freq,
                      const std::vector<int>& durations,
                      int min_remaining_gap) {
  const size_t start = out.size();
  out.resize(start + sizeof kFirst - 1 +
             kWordRoom * (durations.size() + kFurtherWords));
  char* p = &out[start];
  p = std::copy_n(kFirst, sizeof kFirst - 1, p);
  p = put_word(p, freq2ccfcode(freq));
  p = put_word(p, static_cast<unsigned>(
                      intro_length(static_cast<int>(durations.size()))));
  p = put_word(p, 0u);
  // Kept from call to call (one per thread), as the codes of a remote
  // come one after another.
  thread_local WordMemo kept;
  kept.use_carrier(carrier_of(freq));
  WordMemo memo = kept;  // a copy the word texts cannot overwrite
  for (int d : durations) p = memo.put(p, d);
  p = memo.put(p, min_remaining_gap);
  kept = memo;
  out.resize(static_cast<size_t>(p - out.data()));
}

std::string ccf_words(unsigned freq, const std::vector<int>& durations,
                      int min_remaining_gap) {
  std::string words;
  append_ccf_words(words, freq, durations, min_remaining_gap);
  return words;
}

std::string ccf_line(unsigned freq, const std::vector<int>& durations,
                     int min_remaining_gap) {
  std::string line = "      <ccf>";
  append_ccf_words(line, freq, durations, min_remaining_gap);
  line += "</ccf>\n";
  return line;
}

}  // namespace tavrel
