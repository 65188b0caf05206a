#include "input_reader.h"

#include <utility>

#include "pronto_input.h"
#include "raw_input.h"
#include "text_tokens.h"

namespace vespin_cli {

InputFormat detectFormat(std::string_view line) {
  if (looksLikeMode2(line)) return InputFormat::kMode2;
  if (looksLikePronto(line)) return InputFormat::kPronto;
  if (looksLikeRaw(line)) return InputFormat::kRaw;
  return InputFormat::kAuto;
}

InputReader::InputReader(InputFormat format, int freq, SignalSink onSignal,
                         ErrorSink onError)
    : format_(format),
      freq_(freq),
      onSignal_(std::move(onSignal)),
      onError_(std::move(onError)),
      mode2_(freq) {}

void InputReader::addLine(std::string_view text, int64_t lineNo) {
  std::string_view line = trim(text);
  if (line.empty()) {
    flushMode2();
    return;
  }
  if (line[0] == '#') return;
  InputFormat format =
      format_ == InputFormat::kAuto ? detectFormat(line) : format_;
  if (format != InputFormat::kMode2) flushMode2();
  CapturedSignal s;
  switch (format) {
    case InputFormat::kMode2: {
      std::string error = mode2_.addLine(line, lineNo, done_);
      if (!error.empty()) onError_({lineNo, error});
      flushDone();
      return;
    }
    case InputFormat::kPronto:
      emit(parsePronto(line, s), s, lineNo);
      return;
    case InputFormat::kRaw:
      emit(parseRaw(line, freq_, s), s, lineNo);
      return;
    case InputFormat::kAuto:
      break;
  }
  onError_(
      {lineNo, "unrecognised line " + quoted(line) +
                   ": expected Pronto hex, raw timings or mode2 'pulse N' / "
                   "'space N' lines"});
}

void InputReader::finish() { flushMode2(); }

int64_t InputReader::readAll(std::istream& in) {
  std::string line;
  int64_t lineNo = 0;
  while (std::getline(in, line)) addLine(line, ++lineNo);
  finish();
  return lineNo;
}

void InputReader::flushMode2() {
  mode2_.finish(done_);
  flushDone();
}

void InputReader::flushDone() {
  for (const CapturedSignal& s : done_) onSignal_(s);
  done_.clear();
}

void InputReader::emit(std::string error, CapturedSignal& s, int64_t lineNo) {
  if (!error.empty()) {
    onError_({lineNo, std::move(error)});
    return;
  }
  s.line = lineNo;
  onSignal_(s);
}

}  // namespace vespin_cli
