// SPDX-License-Identifier: GPL-2.0-or-later
#include "signal_printer.h"

#include <cstdio>

#include "output_format.h"

namespace vespin_cli {

namespace {

// Writes by size and without a format string, so a percent sign in a signal's name is printed as
// it is.
void print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// Collects a signal's lines in a body first and prints them with their header as one block, so an
// unreadable signal gets the same layout as a decoded one.
class TextPrinter : public SignalPrinter {
 public:
  explicit TextPrinter(bool source) : source_(source) {}

  void signal(const std::string& file, const CapturedSignal& s,
              const std::vector<vespin::Decoding>& decodings,
              bool limited) override {
    std::vector<std::string> body;
    for (const vespin::Decoding& d : decodings) body.push_back(textLine(d));
    if (decodings.empty()) body.emplace_back(kNoDecoding);
    // Independent of the test above: a signal that reached the limit without a decoding gets both
    // lines.
    if (limited) body.push_back(limitLine(s, decodings.size()));
    print(textBlock(header(file, s.line, s.name), body));
  }

  void unreadable(const std::string& file, const InputError& e) override {
    print(
        textBlock(header(file, e.line, e.name), {"unreadable: " + e.message}));
  }

 private:
  std::string header(const std::string& file, int64_t line,
                     const std::string& name) const {
    if (source_) {
      std::string out = file + ":" + std::to_string(line) + ":";
      return name.empty() ? out : out + " " + textName(name);
    }
    return name.empty() ? "line " + std::to_string(line) : textName(name);
  }
  bool source_;
};

// Repeats the whole prefix on each line, so that a line can be understood without its neighbours.
class LinesPrinter : public SignalPrinter {
 public:
  explicit LinesPrinter(bool source) : source_(source) {}

  void signal(const std::string& file, const CapturedSignal& s,
              const std::vector<vespin::Decoding>& decodings,
              bool limited) override {
    std::string prefix =
        source_ ? file + ":" + std::to_string(s.line) + ": " : "";
    if (!s.name.empty()) prefix += textName(s.name) + ": ";
    std::string out;
    if (decodings.empty()) out += prefix + std::string(kNoDecoding) + "\n";
    for (const vespin::Decoding& d : decodings)
      out += prefix + textLine(d) + "\n";
    if (limited) out += prefix + limitLine(s, decodings.size()) + "\n";
    // The lines of a signal are gathered and written in one call.
    print(out);
  }

  void unreadable(const std::string&, const InputError&) override {}

 private:
  bool source_;
};

// Takes no source setting: the file name is handed to the JSON functions in either case.
class JsonPrinter : public SignalPrinter {
 public:
  void signal(const std::string& file, const CapturedSignal& s,
              const std::vector<vespin::Decoding>& decodings,
              bool limited) override {
    print(jsonObject(file, s, decodings, limited) + "\n");
  }

  void unreadable(const std::string& file, const InputError& e) override {
    print(jsonUnreadable(file, e.line, e.name, e.message) + "\n");
  }
};

}  // namespace

std::unique_ptr<SignalPrinter> makeSignalPrinter(OutputForm form, bool source) {
  switch (form) {
    case OutputForm::kLines:
      return std::make_unique<LinesPrinter>(source);
    case OutputForm::kJson:
      return std::make_unique<JsonPrinter>();
    // Leaves the switch for the return below it, which also gives the function a result for a
    // value outside the enumerators.
    case OutputForm::kText:
      break;
  }
  return std::make_unique<TextPrinter>(source);
}

}  // namespace vespin_cli
