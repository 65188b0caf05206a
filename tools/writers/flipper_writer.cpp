/*
 * Passes each code of a remote through the Flipper formatter and writes the resulting block to the
 * remote's file. begin_remote must come before the codes, because it stores the carrier that code
 * hands to the formatter, and the statistics collected over the codes are printed by end_file.
 */
#include "flipper_writer.h"

#include <cstdio>

#include "flipper_format.h"
#include "remote_folder.h"
#include "settings.h"

namespace tavrel {

namespace {

class FlipperWriter : public PerRemoteWriter {
 public:
  explicit FlipperWriter(const std::string& output)
      : PerRemoteWriter(output, ".ir", kFlipperHeader) {}

  void begin_remote(const RemoteInfo& remote) override {
    PerRemoteWriter::begin_remote(remote);
    remote_freq_ = remote.freq;
  }

  void code(const CodeInfo& code) override {
    block_.clear();
    append_flipper_block(block_, code, stats_, remote_freq_);
    // The formatter may append nothing for a code; the file then gets no block.
    if (!block_.empty()) out_.write(block_);
  }

  void end_file() override {
    std::string summary = stats_.summary();
    if (!summary.empty())
      std::fprintf(stderr, "%s: %s\n", progname, summary.c_str());
  }

 private:
  std::string block_;    // the block being composed, its room kept
  int remote_freq_ = 0;  // the carrier of codes without one of their own
  FlipperStats stats_;
};

}  // namespace

std::unique_ptr<Writer> make_flipper_writer(const std::string& output) {
  return std::make_unique<FlipperWriter>(output);
}

}  // namespace tavrel
