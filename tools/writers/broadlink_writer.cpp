/*
 * Streams remotes and their codes as one nested JSON object while the model is walked. The calls
 * must come in nesting order: begin_file, then for a remote begin_remote, its codes and
 * end_remote, and end_file last. The two first_ flags decide on commas and on how an empty object
 * is closed. Codes that cannot be written are counted on the way, and end_file reports the counts
 * after closing the output.
 */
#include "broadlink_writer.h"

#include <cstdio>
#include <cstdlib>

#include "broadlink_packet.h"
#include "code_signal.h"
#include "file_names.h"
#include "settings.h"
#include "text_forms.h"
#include "xml_writer.h"

namespace tavrel {

namespace {

constexpr int kPercent = 100;

const char* plural(int n) { return n == 1 ? "" : "s"; }

class BroadlinkWriter : public Writer {
 public:
  explicit BroadlinkWriter(std::string output) : output_(std::move(output)) {}

  void begin_file(const FileInfo&) override {
    if (!out_.open(output_))
      fatal("Cannot open %s for writing, exiting.\n", output_.c_str());
    out_.write("{");
    first_remote_ = true;
  }

  void begin_remote(const RemoteInfo& remote) override {
    // The comma is written ahead of an entry, not after it, because nothing tells here whether
    // another remote follows.
    std::string text = first_remote_ ? "\n  " : ",\n  ";
    first_remote_ = false;
    text += json_string(remote_names_.add(xml_text(remote.name)));
    text += ": {";
    out_.write(text);
    remote_freq_ = remote.freq;
    // Code names need to be unique within their remote only, so the next remote starts afresh.
    code_names_.clear();
    first_code_ = true;
  }

  void code(const CodeInfo& code) override {
    if (!code.rendered || code.durations.empty()) {
      ++not_rendered_;
      return;
    }
    std::optional<std::vector<uint8_t>> packet =
        broadlink_packet(sent_durations(code));
    if (!packet) {
      ++too_long_;
      return;
    }
    // Reached only by codes that are written, so a code left out is not also counted as having
    // lost its carrier.
    if (!broadlink_keeps_carrier(carrier_of(remote_freq_, code)))
      ++carrier_lost_;
    std::string text = first_code_ ? "\n    " : ",\n    ";
    first_code_ = false;
    // The name is claimed after the checks above, so a skipped code does not force a number onto a
    // later one of the same name.
    text += json_string(code_names_.add(xml_text(code.name)));
    text += ": \"";
    text += base64(*packet);
    text += '"';
    out_.write(text);
  }

  // A remote without written codes closes on its own line as "{}".
  void end_remote() override { out_.write(first_code_ ? "}" : "\n  }"); }

  void end_file() override {
    out_.write(first_remote_ ? "}\n" : "\n}\n");
    out_.close();
    std::string losses;
    // Joins the parts of the report with "; ".
    auto add = [&losses](const std::string& what) {
      losses += losses.empty() ? "" : "; ";
      losses += what;
    };
    if (not_rendered_ > 0)
      add(strprintf("left out %d code%s LIRC could not render", not_rendered_,
                    plural(not_rendered_)));
    if (too_long_ > 0)
      add(strprintf("left out %d code%s too long for a packet", too_long_,
                    plural(too_long_)));
    if (carrier_lost_ > 0)
      add(
          strprintf("%d code%s written without %s carrier (far from 38 kHz "
                    "or unmodulated)",
                    carrier_lost_, plural(carrier_lost_),
                    carrier_lost_ == 1 ? "its" : "their"));
    // Without losses nothing is printed.
    if (!losses.empty())
      std::fprintf(stderr, "%s: Broadlink codes: %s\n", progname,
                   losses.c_str());
  }

 private:
  std::string output_;
  XmlOutput out_;
  UniqueNames remote_names_{false};
  UniqueNames code_names_{false};
  int remote_freq_ = 0;  // the carrier of the remote's codes without one
  bool first_remote_ = true;
  bool first_code_ = true;
  int not_rendered_ = 0;
  int too_long_ = 0;
  int carrier_lost_ = 0;
};

}  // namespace

bool broadlink_keeps_carrier(int carrier) {
  // An unmodulated code has no carrier to keep.
  if (carrier <= 0) return false;
  long long off =
      std::llabs(static_cast<long long>(carrier) - kBroadlinkCarrier);
  // Compares in whole numbers, without division: the limit is 3800 Hz off, so 34200 to 41800 Hz
  // pass, both ends included. 36000 Hz gives 200000 against 380000 and passes.
  return off * kPercent <= static_cast<long long>(kBroadlinkCarrier) *
                               kBroadlinkCarrierTolerancePercent;
}

std::unique_ptr<Writer> make_broadlink_writer(const std::string& output) {
  return std::make_unique<BroadlinkWriter>(output);
}

}  // namespace tavrel
