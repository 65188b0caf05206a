/*
 * Follows a lircd.conf as a small state machine. addLine() strips the comment, then lets the first
 * two words change the section or passes the line to the handler of the current one. Durations
 * gather line by line until endCode() turns them into a signal, which takes the frequency and gap
 * of the remote in force. Signals and errors are appended to the caller's vectors. finish() must
 * follow the last line, or a code whose block was not closed is lost.
 */
#include "lircd_input.h"

#include <strings.h>

#include <climits>
#include <utility>

#include "input_reader.h"
#include "text_tokens.h"

namespace vespin_cli {

namespace {

// LIRC's keywords are not case sensitive.
bool same(std::string_view a, std::string_view b) {
  // The sizes are compared first, since strncasecmp looks at no more than a.size() characters and
  // would take a mere prefix for a match.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view withoutComment(std::string_view line) {
  return trim(line.substr(0, line.find('#')));
}

// The line's first two words.
void twoWords(std::string_view line, std::string_view& first,
              std::string_view& second) {
  WordCursor cursor(line);
  // A missing word stays empty and so matches no keyword.
  first = second = {};
  if (cursor.next(first)) cursor.next(second);
}

constexpr int64_t kMaxFreq = 1000000;

void addError(std::vector<InputError>& errors, int64_t line,
              std::string message, std::string name = "") {
  errors.push_back({line, std::move(message), std::move(name)});
}

}  // namespace

bool LircdReader::addLine(std::string_view text, int64_t lineNo,
                          std::vector<CapturedSignal>& done,
                          std::vector<InputError>& errors) {
  std::string_view line = withoutComment(text);
  std::string_view first, second;
  twoWords(line, first, second);
  if (same(first, "begin") && same(second, "remote")) {
    // A block left open ends here. This has to come before the resets below, because endCode()
    // still needs the old remote's frequency and gap.
    if (section_ == Section::kRawCodes) endCode(done, errors);
    section_ = Section::kRemote;
    inRemote_ = true;
    remoteFreq_ = 0;
    remoteGap_ = 0;
    return true;
  }
  if (same(first, "begin") && same(second, "raw_codes")) {
    if (section_ == Section::kRawCodes) endCode(done, errors);
    section_ = Section::kRawCodes;
    return true;
  }
  switch (section_) {
    case Section::kNone:
      // A remote's carrier and gap pasted without its "begin remote".
      if (!same(first, "frequency") && !same(first, "gap")) return false;
      // The line counts as taken even when its value is malformed.
      return remoteParameter(first, second, lineNo, errors);
    case Section::kRemote:
      if (same(first, "end") && same(second, "remote")) {
        section_ = Section::kNone;
        inRemote_ = false;
        remoteFreq_ = 0;
        remoteGap_ = 0;
      } else if (same(first, "begin") && same(second, "codes")) {
        section_ = Section::kCodes;
        addError(errors, lineNo,
                 "the codes of a remote that is not raw_codes are not read: "
                 "convert its lircd.conf with tavrel");
      } else {
        remoteParameter(first, second, lineNo, errors);
      }
      return true;
    // Begin lines are matched before the switch, so a block without its "end codes" is still left
    // at the next "begin remote" or "begin raw_codes".
    case Section::kCodes:
      if (same(first, "end") && same(second, "codes"))
        section_ = Section::kRemote;
      return true;
    case Section::kRawCodes:
      rawCodesLine(line, lineNo, done, errors);
      return true;
  }
  return false;
}

bool LircdReader::remoteParameter(std::string_view key, std::string_view value,
                                  int64_t lineNo,
                                  std::vector<InputError>& errors) {
  int64_t number = 0;
  if (same(key, "frequency")) {
    if (parseDecimal(value, kMaxFreq, number) == NumberStatus::kOk)
      remoteFreq_ = static_cast<int>(number);
    else
      addError(errors, lineNo, "malformed frequency " + quoted(value));
  } else if (same(key, "gap")) {
    if (parseDecimal(value, INT_MAX, number) == NumberStatus::kOk)
      remoteGap_ = number;
    else
      addError(errors, lineNo, "malformed gap " + quoted(value));
  }
  return true;
}

void LircdReader::rawCodesLine(std::string_view line, int64_t lineNo,
                               std::vector<CapturedSignal>& done,
                               std::vector<InputError>& errors) {
  if (line.empty()) return;
  std::string_view first, second;
  twoWords(line, first, second);
  if (same(first, "end") && same(second, "raw_codes")) {
    endCode(done, errors);
    // section_ holds one level only, so inRemote_ remembers whether a remote encloses the block.
    section_ = inRemote_ ? Section::kRemote : Section::kNone;
    return;
  }
  if (same(first, "name")) {
    // The previous code is completed before its name and line are overwritten below.
    endCode(done, errors);
    inCode_ = true;
    codeFailed_ = false;
    codeLine_ = lineNo;
    // Everything after the keyword is the name, so it may contain spaces.
    codeName_ = std::string(trim(line.substr(first.size())));
    return;
  }
  if (!inCode_) {
    addError(errors, lineNo,
             "durations before the first 'name' line of a "
             "raw_codes block");
    // Poses as a failed code: further durations are passed over without another error, and
    // endCode() drops it at the next "name" line.
    inCode_ = true;
    codeFailed_ = true;
    return;
  }
  if (codeFailed_) return;
  WordCursor cursor(line);
  std::string_view word;
  while (cursor.next(word)) {
    int64_t us = 0;
    NumberStatus st = parseDecimal(word, INT_MAX, us);
    std::string error;
    if (st != NumberStatus::kOk || us == 0)
      error = "malformed duration " + quoted(word) + " in raw code " +
              quoted(codeName_);
    else if (durations_.size() >= static_cast<size_t>(kMaxDurations))
      error = tooManyDurations();
    if (!error.empty()) {
      addError(errors, lineNo, error, codeName_);
      // One bad duration discards the whole code. Its remaining lines are skipped, so it is
      // reported once.
      codeFailed_ = true;
      durations_.clear();
      return;
    }
    durations_.push_back(static_cast<int>(us));
  }
}

void LircdReader::endCode(std::vector<CapturedSignal>& done,
                          std::vector<InputError>& errors) {
  // The flags are copied and reset first, so that every return below leaves no code in progress.
  bool failed = codeFailed_;
  bool inCode = inCode_;
  inCode_ = codeFailed_ = false;
  if (!inCode || failed) {
    durations_.clear();
    return;
  }
  if (durations_.empty()) {
    addError(errors, codeLine_, "raw code has no durations", codeName_);
    return;
  }
  CapturedSignal s;
  s.format = InputFormat::kRawCodes;
  s.line = codeLine_;
  s.name = codeName_;
  s.freq = remoteFreq_ > 0 ? remoteFreq_ : freq_;
  s.durations = std::move(durations_);
  durations_.clear();
  // An odd count means the code ends with a mark. For example, 9000 4500 560 with a gap of 40000
  // becomes four durations, which makes onceBursts 2.
  if (s.durations.size() % 2 == 1)
    s.durations.push_back(remoteGap_ > 0 ? static_cast<int>(remoteGap_)
                                         : kDefaultFinalGap);
  s.onceBursts = static_cast<int>(s.durations.size() / 2);
  done.push_back(std::move(s));
}

void LircdReader::finish(std::vector<CapturedSignal>& done,
                         std::vector<InputError>& errors) {
  if (section_ == Section::kRawCodes) endCode(done, errors);
  section_ = Section::kNone;
  inRemote_ = false;
}

}  // namespace vespin_cli
