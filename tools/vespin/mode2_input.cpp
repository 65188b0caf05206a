/*
 * Builds CapturedSignal records from mode2 text lines or from single level and duration pairs.
 * addLine() and addLevel() both feed apply(), which hands good input to step() and, after an
 * error, drops input until the signal's end. While a signal is open, durations_ starts and ends
 * with a pulse, and the space after it waits in pendingSpace_ until later input shows whether it
 * is the final one. complete() adds the final space and appends the record to `done`. The caller
 * must call finish() at the end of the input, or a signal still open is not delivered.
 */
#include "mode2_input.h"

#include <climits>
#include <utility>

#include "text_tokens.h"

namespace vespin_cli {

namespace {

constexpr std::string_view kPulse = "pulse", kSpace = "space",
                           kTimeout = "timeout";

// The beginnings of the lines mode2 prints around a capture.
constexpr std::string_view kChatter[] = {
    "Using driver ",
    "Trying device: ", "Using device: ", "Warning: Running as root."};

bool isKeyword(std::string_view word) {
  return word == kPulse || word == kSpace || word == kTimeout;
}

std::string tooLong(const char* what) {
  return std::string(what) + " is too long (at most " +
         std::to_string(INT_MAX) + " us)";
}

}  // namespace

bool looksLikeMode2(std::string_view line) {
  return isKeyword(firstWord(line));
}

bool isMode2Chatter(std::string_view line) {
  for (std::string_view prefix : kChatter)
    if (line.substr(0, prefix.size()) == prefix) return true;
  return false;
}

std::string Mode2Reader::addLine(std::string_view line, int64_t lineNo,
                                 std::vector<CapturedSignal>& done) {
  Kind kind = Kind::kPulse;
  int64_t us = 0;
  std::string error = parseLine(line, kind, us);
  return apply(error, kind, us, lineNo, done);
}

// A zero becomes an error here because this path bypasses parseLine(); it then drops the open
// signal just as a bad line does.
std::string Mode2Reader::addLevel(bool pulse, int64_t us, int64_t lineNo,
                                  std::vector<CapturedSignal>& done) {
  std::string error = us == 0 ? "zero duration '0'" : "";
  return apply(error, pulse ? Kind::kPulse : Kind::kSpace, us, lineNo, done);
}

std::string Mode2Reader::apply(std::string error, Kind kind, int64_t us,
                               int64_t lineNo,
                               std::vector<CapturedSignal>& done) {
  // Input with an error is not swallowed here: it falls through, so a second bad line in a skipped
  // signal is reported too.
  if (error.empty() && skipping_) {
    // The faulty signal ends where a good one would.
    if (kind == Kind::kTimeout || (kind == Kind::kSpace && us > kLongSpace))
      skipping_ = false;
    return "";
  }
  if (error.empty()) error = step(kind, us, lineNo, done);
  if (!error.empty()) {
    reset();
    skipping_ = true;
  }
  return error;
}

std::string Mode2Reader::parseLine(std::string_view line, Kind& kind,
                                   int64_t& us) {
  WordCursor words(line);
  std::string_view keyword, number, extra;
  if (!words.next(keyword) || !isKeyword(keyword) || !words.next(number) ||
      words.next(extra))
    return "malformed mode2 line: expected 'pulse N', 'space N' or "
           "'timeout N'";
  kind = keyword == kPulse   ? Kind::kPulse
         : keyword == kSpace ? Kind::kSpace
                             : Kind::kTimeout;
  NumberStatus st = parseDecimal(number, INT_MAX, us);
  if (st == NumberStatus::kMalformed) {
    int64_t ignored;
    // Parses again without the sign, so "-5" is called negative while a lone "-" is malformed.
    // Digits too large for int64_t still count as negative.
    bool negative = number.size() > 1 && number[0] == '-' &&
                    parseDecimal(number.substr(1), INT64_MAX, ignored) !=
                        NumberStatus::kMalformed;
    return (negative ? "negative duration " : "malformed duration ") +
           quoted(number);
  }
  if (st == NumberStatus::kTooLarge) return tooLong("duration");
  if (us == 0) return "zero duration " + quoted(number);
  return "";
}

std::string Mode2Reader::step(Kind kind, int64_t us, int64_t lineNo,
                              std::vector<CapturedSignal>& done) {
  switch (kind) {
    case Kind::kPulse: {
      std::string error = addPulse(us, lineNo);
      if (!error.empty()) return error;
      break;
    }
    case Kind::kSpace:
      if (!inSignal_) break;  // a space before the first pulse
      // At most kLongSpace + INT_MAX: a longer sum ends the signal here.
      pendingSpace_ += us;
      if (pendingSpace_ > kLongSpace) complete(pendingSpace_, done);
      break;
    case Kind::kTimeout:
      // With 3000 us pending, "timeout 10000" gives a final space of 13000. With no signal open
      // the line has no effect.
      if (inSignal_) complete(pendingSpace_ + us, done);
      break;
  }
  // After complete() the list is empty, so this limits the signal still open.
  if (durations_.size() > static_cast<size_t>(kMaxDurations))
    return tooManyDurations();
  return "";
}

// Keeps durations_ alternating from a first pulse: "pulse 9000", "space 4500", "pulse 560" leave
// {9000, 4500, 560}, and a further "pulse 40" makes the last entry 600.
std::string Mode2Reader::addPulse(int64_t us, int64_t lineNo) {
  if (!inSignal_) {
    inSignal_ = true;
    startLine_ = lineNo;
    durations_.push_back(static_cast<int>(us));
    return "";
  }
  if (pendingSpace_ > 0) {
    durations_.push_back(static_cast<int>(pendingSpace_));
    durations_.push_back(static_cast<int>(us));
    pendingSpace_ = 0;
    return "";
  }
  // Two pulse lines in a row are one pulse.
  int64_t sum = int64_t{durations_.back()} + us;
  if (sum > INT_MAX) return tooLong("merged pulse");
  durations_.back() = static_cast<int>(sum);
  return "";
}

void Mode2Reader::finish(std::vector<CapturedSignal>& done) {
  // Ends skipping too, so whatever the caller reads next starts a fresh signal.
  skipping_ = false;
  if (inSignal_) complete(pendingSpace_, done);
}

void Mode2Reader::complete(int64_t finalSpace,
                           std::vector<CapturedSignal>& done) {
  if (finalSpace <= 0) finalSpace = kDefaultFinalGap;
  CapturedSignal s;
  s.format = format_;
  s.line = startLine_;
  s.freq = freq_;
  // A moved-from vector has no promised content; reset() below clears it before it is used again.
  s.durations = std::move(durations_);
  s.durations.push_back(
      static_cast<int>(finalSpace > INT_MAX ? INT_MAX : finalSpace));
  // The size is even here, an odd run from pulse to pulse plus the final space: {9000, 4500, 560}
  // and a gap make 2 bursts.
  s.onceBursts = static_cast<int>(s.durations.size() / 2);
  done.push_back(std::move(s));
  reset();
}

// Leaves skipping_ alone, which apply() sets right after calling this. startLine_ may stay stale
// because the next first pulse overwrites it.
void Mode2Reader::reset() {
  inSignal_ = false;
  pendingSpace_ = 0;
  durations_.clear();
}

}  // namespace vespin_cli
