// SPDX-License-Identifier: GPL-2.0-or-later
#include "export_output.h"

#include <utility>

#include "formats.h"
#include "model_decoding.h"
#include "settings.h"
#include "writer.h"

namespace vespin_cli {

namespace {

// The formats of the table that vespin writes: its own text and json
// forms stand for the others.
constexpr const char* kExportFormats[] = {"flipper", "irdb", "broadlink"};
constexpr const char* kStdinRemote = "stdin";
constexpr const char* kStdinName = "<stdin>";
constexpr const char* kProgram = "vespin";

// Feeds signals to a tavrel writer in the nesting it is driven with: begin_file on construction,
// one begin_remote and end_remote around the codes of each file, end_file in finish(). It owns the
// writer.
class ExportPrinter : public SignalPrinter {
 public:
  explicit ExportPrinter(std::unique_ptr<tavrel::Writer> writer)
      : writer_(std::move(writer)) {
    tavrel::FileInfo info;
    info.program_version = TAVREL_VERSION;
    writer_->begin_file(info);
  }

  void signal(const std::string& file, const CapturedSignal& s,
              const std::vector<vespin::Decoding>& decodings, bool) override {
    // A remote lasts while consecutive signals name the same file. inRemote_ covers the first
    // signal, when file_ holds no file yet and there is no remote to end.
    if (!inRemote_ || file != file_) {
      if (inRemote_) writer_->end_remote();
      tavrel::RemoteInfo remote;
      remote.name = remoteName(file);
      remote.type = "RAW_CODES";
      remote.freq = kDefaultFreq;
      remote.duty_cycle = 0;
      writer_->begin_remote(remote);
      inRemote_ = true;
      file_ = file;
    }
    writer_->code(codeInfo(s, decodings));
  }

  void unreadable(const std::string&, const InputError&) override {}

  // The last remote has no following file to close it, so it is closed here, before the file. With
  // no signal at all, only end_file is called.
  bool finish() override {
    if (inRemote_) writer_->end_remote();
    inRemote_ = false;
    writer_->end_file();
    return true;
  }

 private:
  std::unique_ptr<tavrel::Writer> writer_;
  bool inRemote_ = false;
  std::string file_;
};

}  // namespace

// "captures/tv.v2.txt" gives "tv.v2". A leading dot is no extension, so ".ir" stays whole, and a
// path ending in '/' leaves nothing and falls back to the program name. Without a '/', npos + 1
// wraps to 0 and the whole path is kept.
std::string remoteName(const std::string& file) {
  if (file == kStdinName) return kStdinRemote;
  std::string name = file.substr(file.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? kProgram : name;
}

tavrel::CodeInfo codeInfo(const CapturedSignal& s,
                          const std::vector<vespin::Decoding>& decodings) {
  tavrel::CodeInfo code;
  code.name = s.name.empty() ? "line " + std::to_string(s.line) : s.name;
  code.rendered = true;
  code.durations = s.durations;  // the once part, then the repeat part
  code.length = static_cast<int>(code.durations.size());
  code.freq = s.freq;
  for (const vespin::Decoding& d : decodings)
    code.decodings.push_back(tavrel::model_decoding(d));
  return code;
}

// Both this file's list and tavrel's format table must know the name. `perRemote` is written only
// when the result is true.
bool isExportFormat(const std::string& format, bool& perRemote) {
  for (const char* name : kExportFormats) {
    if (format != name) continue;
    const tavrel::Format* f = tavrel::find_format(format);
    if (!f) return false;
    perRemote = f->layout == tavrel::Layout::kPerRemote;
    return true;
  }
  return false;
}

// `format` must have passed isExportFormat: the table lookup is used here without a null check.
std::unique_ptr<SignalPrinter> makeExportPrinter(const std::string& format,
                                                 const std::string& output) {
  const tavrel::Format* f = tavrel::find_format(format);
  // The writers' summary lines name the program that runs them.
  tavrel::progname = kProgram;
  return std::make_unique<ExportPrinter>(f->make(output));
}

}  // namespace vespin_cli
