// Pronto hex codes of the learned layout:
//
//   0000 FREQ ONCE REPEAT  on off on off ...
//
// word 0 the layout (0000 modulated, 0100 unmodulated learned code), word 1
// the carrier period in units of 0.241246 us, words 2 and 3 the burst pairs
// of the once and the repeat sequence, then the sequences' on and off times
// counted in carrier periods. The short forms 5000, 5001 and 900A are read
// too (pronto_short_forms.h). A code may be written over several lines: it
// ends when the words its header announces are complete.
//
// A time word of 0 (or one shorter than half a microsecond) is no time at
// all, as a transmitter sends it: it vanishes and the times on either side
// of it, which then have the same level, become one. A part that so begins
// with an off time starts with silence: the once part drops it, the repeat
// part moves it to its end (it lengthens the gap between repeats). A part
// that so ends with an on time has no final gap: it gets the default final
// space (kDefaultFinalGap), at the end of the once part as at the end of
// the signal. A part of nothing but zero times is empty.
//
// A frequency word of 0000 stands for a carrier too high for a word to
// state (tavrel writes it for carriers above about 8.3 MHz): it is read as
// 0001, the highest carrier a word states (4.145 MHz), so the code is
// readable though its times are only as exact as that carrier.
#ifndef TAVREL_TOOLS_VESPIN_PRONTO_INPUT_H
#define TAVREL_TOOLS_VESPIN_PRONTO_INPUT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "captured_signal.h"

namespace vespin_cli {

// True when the line reads as a Pronto code rather than raw timings: its
// first word has four hex digits, and it or a second word of four hex
// digits has a leading zero or a hex letter (decimal timings have neither).
bool looksLikePronto(std::string_view line);

// True when the line's first word has four hex digits: a line that may go
// on with the words of a code begun on an earlier line.
bool looksLikeProntoWords(std::string_view line);

// Carrier frequency (Hz) of a frequency word: 1000000 / (word * 0.241246),
// rounded. The word must not be 0.
int prontoCarrier(uint32_t freqWord);

// Microseconds of `periods` carrier periods of the frequency word, rounded.
double prontoMicroseconds(uint32_t periods, uint32_t freqWord);

// The words of one code, gathered line by line.
class ProntoCollector {
 public:
  // Adds the words of one line. Returns an error text (the code is then
  // dropped), empty when the words were taken.
  std::string addLine(std::string_view line);
  bool started() const { return !words_.empty(); }
  // The header is read and every word it announces is there.
  bool complete() const;
  // Builds the signal from the words gathered (format, carrier, parts,
  // durations; line and name are left to the caller) and starts over.
  // Returns an error text, empty on success.
  std::string finish(CapturedSignal& out);
  void reset() { words_.clear(); }

 private:
  // Words the code has in all once its header is read, 0 before.
  size_t expectedWords() const;
  std::string countError() const;
  std::vector<uint32_t> words_;
};

// Reads one whole Pronto code of one line into `out`. Returns an error
// text, empty on success.
std::string parsePronto(std::string_view line, CapturedSignal& out);

}  // namespace vespin_cli

#endif  // TAVREL_TOOLS_VESPIN_PRONTO_INPUT_H
