// SPDX-License-Identifier: GPL-2.0-or-later
#include "input_reader.h"

#include <climits>
#include <utility>

#include "broadlink_input.h"
#include "line_source.h"
#include "raw_input.h"
#include "text_tokens.h"

namespace vespin_cli {

namespace {

bool startsWithSpace(std::string_view text) {
  return !text.empty() && (text[0] == ' ' || text[0] == '\t');
}

// A number too large for int64_t still counts; only malformed text does not.
bool isUnsigned(std::string_view word) {
  int64_t ignored;
  return parseDecimal(word, INT64_MAX, ignored) != NumberStatus::kMalformed;
}

// True when every word of the line is an unsigned decimal number; `count`
// gets the number of words (counting stops at the second).
bool onlyUnsigned(std::string_view line, int& count) {
  WordCursor cursor(line);
  std::string_view word;
  count = 0;
  while (cursor.next(word)) {
    if (!isUnsigned(word)) return false;
    if (count < 2) ++count;
  }
  return count > 0;
}

// True when the word could be read as a number (a name like it needs the
// colon): it begins like a duration or is made of hex digits.
bool looksNumeric(std::string_view word) {
  uint32_t ignored;
  return looksLikeRaw(word) || parseHex(word, ignored) == NumberStatus::kOk;
}

std::string unrecognised(std::string_view line) {
  return "unrecognised line " + quoted(line) +
         ": expected Pronto hex, raw timings or mode2 'pulse N' / 'space N' "
         "lines";
}

}  // namespace

// The order matters: a Pronto word such as 0000 is also made of decimal digits, so Pronto is tried
// before raw. kAuto here means that no format was recognised.
InputFormat detectFormat(std::string_view line) {
  if (looksLikeMode2(line)) return InputFormat::kMode2;
  if (looksLikePronto(line)) return InputFormat::kPronto;
  if (looksLikeBroadlink(firstWord(line))) return InputFormat::kBroadlink;
  if (looksLikeRaw(line)) return InputFormat::kRaw;
  return InputFormat::kAuto;
}

InputReader::InputReader(InputFormat format, int freq, SignalSink onSignal,
                         ErrorSink onError)
    : format_(format),
      freq_(freq),
      onSignal_(std::move(onSignal)),
      onError_(std::move(onError)),
      mode2_(freq),
      columns_(freq),
      lircd_(freq),
      flipper_(freq),
      inFlipper_(format == InputFormat::kFlipper) {
  if (format == InputFormat::kRawCodes) lircd_.startInRawCodes();
}

// Sends each line to the first reader that claims it. An open Pronto code comes first, since its
// further lines have no mark of their own. Results gather in done_ and errors_ and go to the sinks
// through flushDone.
void InputReader::addLine(std::string_view text, int64_t lineNo) {
  std::string_view line = trim(text);
  if (continuePronto(line)) {
    flushDone();
    return;
  }
  // Blank lines, comments and mode2's own lines keep a run of columns
  // going; a line of any other shape ends it.
  bool keepsColumns = true;
  // A blank line ends a signal and separates a held name from any code below. Comments and mode2's
  // own lines do neither, so they may stand between a name and its code.
  if (line.empty()) {
    endRuns();
    dropPendingName();
  } else if (line[0] == '#') {
    // A comment.
  } else if (inFlipper_) {
    std::string error = flipper_.addLine(line, lineNo, done_);
    if (!error.empty()) report(lineNo, error);
  } else if (format_ == InputFormat::kMode2) {
    if (!isMode2Chatter(line)) {
      std::string error = mode2_.addLine(line, lineNo, done_);
      if (!error.empty()) report(lineNo, error);
    }
  } else if (lircd_.addLine(line, lineNo, done_, errors_)) {
    // A line of a pasted lircd.conf is no code: a name line before it
    // names nothing.
    endRuns();
    dropPendingName();
    keepsColumns = false;
  } else if (isMode2Chatter(line)) {
    // Printed by mode2 around a capture.
  } else if (readColumns(text, line, lineNo)) {
    // Read.
  } else {
    keepsColumns = false;
    readOtherShapes(line, lineNo);
  }
  if (!keepsColumns) inColumns_ = false;
  flushDone();
}

void InputReader::readOtherShapes(std::string_view line, int64_t lineNo) {
  if (isFlipperHeader(line) && format_ == InputFormat::kAuto) {
    endRuns();
    dropPendingName();
    inFlipper_ = true;
  } else if (format_ == InputFormat::kAuto && looksLikeMode2(line)) {
    columns_.finish(done_);
    // The held line turns out to be the name of this run. It waits in runName_ because the signal
    // is complete only lines later.
    if (!pendingName_.empty()) runName_ = std::move(pendingName_);
    pendingName_.clear();
    std::string error = mode2_.addLine(line, lineNo, done_);
    if (!error.empty()) report(lineNo, error);
  } else if (!readJson(line, lineNo)) {
    // Runs end before the line is read as a code or name, so an earlier run cannot take the new
    // name.
    endRuns();
    if (!readNamedCode(line, lineNo)) {
      // An unknown line may be the name of the code below it, so it is held and not reported yet.
      // Of two such lines in a row, the first is reported here and the second held.
      dropPendingName();
      pendingName_ = std::string(line);
      pendingLine_ = lineNo;
    }
  }
}

// Returns true when the line was used up. Otherwise an open code is ended and the caller reads the
// line afresh.
bool InputReader::continuePronto(std::string_view line) {
  if (!pronto_.started()) return false;
  if (!line.empty() && looksLikeProntoWords(line)) {
    std::string error = pronto_.addLine(line);
    if (!error.empty()) {
      // Reported at the line where the code began, not at the current one.
      report(prontoSignal_.line, error, prontoSignal_.name);
    } else if (pronto_.complete()) {
      endPronto();
    }
    return true;
  }
  endPronto();
  return false;
}

bool InputReader::readColumns(std::string_view text, std::string_view line,
                              int64_t lineNo) {
  if (format_ != InputFormat::kAuto) return false;
  int count = 0;
  // mode2 writes no leading zeros: such words are a Pronto code's.
  if (looksLikePronto(line) || !onlyUnsigned(line, count)) return false;
  int64_t single = 0;
  // A single large number such as 1250000 opens the columns even without indentation; once they
  // are open, unindented rows count too.
  bool silence = count == 1 &&
                 parseDecimal(line, INT64_MAX, single) == NumberStatus::kOk &&
                 single > kLongSpace;
  if (!startsWithSpace(text) && !silence && !inColumns_) return false;
  inColumns_ = true;
  mode2_.finish(done_);
  if (!pendingName_.empty()) runName_ = std::move(pendingName_);
  pendingName_.clear();
  WordCursor cursor(line);
  std::string_view word;
  while (cursor.next(word)) {
    int64_t us = 0;
    NumberStatus st = parseDecimal(word, INT_MAX, us);
    // Durations are held as int, so a larger value is cut to INT_MAX, which is still above
    // kLongSpace.
    if (st == NumberStatus::kTooLarge) us = INT_MAX;
    if (columnPulseNext_ && !columns_.inSignal() && us > kLongSpace)
      continue;  // the silence before a capture
    std::string error = columns_.addLevel(columnPulseNext_, us, lineNo, done_);
    if (!error.empty()) {
      report(lineNo, error);
      return true;
    }
    // A long space ends the signal; the next one starts with a pulse.
    columnPulseNext_ = !columnPulseNext_ || !columns_.inSignal();
  }
  return true;
}

bool InputReader::readJson(std::string_view line, int64_t lineNo) {
  if (format_ != InputFormat::kAuto && format_ != InputFormat::kBroadlink)
    return false;
  std::vector<JsonPair> pairs;
  if (!readJsonLine(line, pairs)) return false;
  endRuns();
  dropPendingName();
  // Pairs whose value is no packet, such as a version string, are passed over without an error.
  for (JsonPair& pair : pairs)
    if (looksLikeBroadlink(pair.value))
      readCode(pair.value, InputFormat::kBroadlink, std::move(pair.name),
               lineNo);
  return true;
}

bool InputReader::readNamedCode(std::string_view line, int64_t lineNo) {
  // Gives the format to read `code` in, or kAuto when it is no code. A mode2 line counts as none
  // here because it is a single level of a run. With a fixed format, the first word only has to
  // look like a number or the text like a packet.
  auto codeFormat = [&](std::string_view code) {
    if (format_ == InputFormat::kAuto) {
      InputFormat f = detectFormat(code);
      return f == InputFormat::kMode2 ? InputFormat::kAuto : f;
    }
    return looksNumeric(firstWord(code)) || looksLikeBroadlink(code)
               ? format_
               : InputFormat::kAuto;
  };
  // NAME: CODE (a packet's "b64:" is no name), the whole line, NAME CODE.
  size_t colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0 &&
      !looksLikeBroadlink(firstWord(line))) {
    std::string_view code = trim(line.substr(colon + 1));
    InputFormat f = codeFormat(code);
    if (f != InputFormat::kAuto) {
      dropPendingName();
      readCode(code, f, std::string(trim(line.substr(0, colon))), lineNo);
      return true;
    }
  }
  // Tried before NAME CODE, or "9000 4500 560" would become a code named 9000. Only this form
  // takes the held line as its name; the other two bring their own, so a held line is reported.
  InputFormat f = codeFormat(line);
  if (f != InputFormat::kAuto) {
    std::string name = std::move(pendingName_);
    pendingName_.clear();
    readCode(line, f, std::move(name), lineNo);
    return true;
  }
  std::string_view word = firstWord(line);
  // "Power 9000 4500" passes on to the split, while a first word of hex digits alone needs the
  // colon form to be a name.
  if (looksNumeric(word)) return false;
  std::string_view code = trim(line.substr(word.size()));
  f = codeFormat(code);
  if (f == InputFormat::kAuto) return false;
  dropPendingName();
  readCode(code, f, std::string(word), lineNo);
  return true;
}

// Pronto may run over several lines: unless the code is complete at once, it stays open and
// continuePronto adds to it. The other formats must fit on this line.
void InputReader::readCode(std::string_view code, InputFormat format,
                           std::string name, int64_t lineNo) {
  CapturedSignal s;
  s.line = lineNo;
  s.name = std::move(name);
  switch (format) {
    case InputFormat::kPronto: {
      // Keeps the line and name until endPronto builds the signal.
      prontoSignal_ = s;
      std::string error = pronto_.addLine(code);
      if (!error.empty())
        report(lineNo, error, s.name);
      else if (pronto_.complete())
        endPronto();
      return;
    }
    case InputFormat::kBroadlink:
      // The parser fills s before emit runs; emit takes s by reference, so it sees the result.
      emit(parseBroadlink(code, freq_, s), s);
      return;
    default:
      emit(parseRaw(code, freq_, s), s);
      return;
  }
}

void InputReader::endPronto() {
  if (!pronto_.started()) return;
  CapturedSignal s = prontoSignal_;
  emit(pronto_.finish(s), s);
}

void InputReader::endRuns() {
  mode2_.finish(done_);
  columns_.finish(done_);
  columnPulseNext_ = true;
  // Flushed before the name is cleared, so that the signal just finished can still take it.
  flushDone();
  runName_.clear();
}

void InputReader::dropPendingName() {
  if (pendingName_.empty()) return;
  report(pendingLine_, unrecognised(pendingName_));
  pendingName_.clear();
}

// Ends everything still open at the end of input. A name held until now has no code to follow and
// is reported.
void InputReader::finish() {
  endPronto();
  endRuns();
  lircd_.finish(done_, errors_);
  dropPendingName();
  flushDone();
}

int64_t InputReader::readAll(std::istream& in) {
  LineSource source(in);
  std::string line;
  for (;;) {
    LineStatus status = source.next(line);
    if (status == LineStatus::kEnd) break;
    if (status != LineStatus::kLine) {
      // What was read before the failing line is delivered first, then the error that stops the
      // reading.
      finish();
      report(source.lineNo(), lineStatusMessage(status));
      flushDone();
      return source.lineNo();
    }
    addLine(line, source.lineNo());
  }
  finish();
  return source.lineNo();
}

// Merges both lists by line: signals at 3 and 8 and an error at 5 go out as 3, 5, 8. On the same
// line the signal goes first. Each list must already be in line order.
void InputReader::flushDone() {
  // Signals and errors in the order of their lines.
  size_t e = 0;
  for (CapturedSignal& s : done_) {
    for (; e < errors_.size() && errors_[e].line < s.line; ++e)
      onError_(errors_[e]);
    // The first unnamed signal uses the run's name up; later ones of the run stay unnamed.
    if (s.name.empty() && !runName_.empty()) {
      s.name = std::move(runName_);
      runName_.clear();
    }
    onSignal_(s);
  }
  for (; e < errors_.size(); ++e) onError_(errors_[e]);
  done_.clear();
  errors_.clear();
}

// Only queues the error; it reaches the sink at the next flushDone, in order with the signals.
void InputReader::report(int64_t lineNo, std::string message,
                         std::string name) {
  errors_.push_back({lineNo, std::move(message), std::move(name)});
}

void InputReader::emit(std::string error, CapturedSignal& s) {
  if (!error.empty()) {
    report(s.line, std::move(error), s.name);
    return;
  }
  done_.push_back(std::move(s));
}

}  // namespace vespin_cli
