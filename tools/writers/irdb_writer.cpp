/*
 * Turns each code into one CSV row, using its first decoding without a '?' in the protocol name.
 * The base class makes the folder and opens and closes each remote's file, so code() only writes
 * to the out_ that is open at the time. Codes without such a decoding are counted over all remotes
 * and reported once on stderr at the end.
 */
#include "irdb_writer.h"

#include <cstdio>

#include "remote_folder.h"
#include "settings.h"
#include "text_forms.h"

namespace tavrel {

namespace {

// The mark of a decoding the decoder is not sure of.
constexpr char kUncertain = '?';

class IrdbWriter : public PerRemoteWriter {
 public:
  explicit IrdbWriter(const std::string& output)
      : PerRemoteWriter(output, ".csv", kIrdbHeader) {}

  void code(const CodeInfo& code) override {
    const Decoding* d = irdb_decoding(code);
    if (d == nullptr) {
      // Counts unrendered codes as well as those with no decoding or only uncertain ones.
      ++left_out_;
      return;
    }
    std::string& row = row_;
    row = csv_field(code.name);
    row += ',';
    row += csv_field(d->protocol);
    for (int value : {d->device, d->subdevice, d->obc}) {
      row += ',';
      append_decimal(row, value);
    }
    row += '\n';
    out_.write(row);
  }

  void end_file() override {
    if (left_out_ > 0)
      std::fprintf(stderr,
                   "%s: IRDB files: left out %d code%s without a certain "
                   "decoding\n",
                   progname, left_out_, left_out_ == 1 ? "" : "s");
  }

 private:
  std::string row_;
  int left_out_ = 0;
};

}  // namespace

const Decoding* irdb_decoding(const CodeInfo& code) {
  if (!code.rendered) return nullptr;
  // Order decides: of "A?", "B", "C" the second is taken.
  for (const Decoding& d : code.decodings)
    if (d.protocol.find(kUncertain) == std::string::npos) return &d;
  return nullptr;
}

std::unique_ptr<Writer> make_irdb_writer(const std::string& output) {
  return std::make_unique<IrdbWriter>(output);
}

}  // namespace tavrel
