#include "flipper_writer.h"

#include <cstdio>

#include "flipper_format.h"
#include "remote_folder.h"
#include "xml_writer.h"

namespace tavrel {

namespace {

class FlipperWriter : public Writer {
 public:
  explicit FlipperWriter(const std::string& output) : folder_(output, ".ir") {}

  void begin_file(const FileInfo&) override { folder_.create(); }

  void begin_remote(const RemoteInfo& remote) override {
    folder_.open(out_, remote.name);
    out_.write(kFlipperHeader);
    remote_freq_ = remote.freq;
  }

  void code(const CodeInfo& code) override {
    block_.clear();
    append_flipper_block(block_, code, stats_, remote_freq_);
    if (!block_.empty()) out_.write(block_);
  }

  void end_remote() override { out_.close(); }

  void end_file() override {
    const std::string summary = stats_.summary();
    if (!summary.empty()) std::fprintf(stderr, "%s\n", summary.c_str());
  }

 private:
  RemoteFolder folder_;
  XmlOutput out_;
  std::string block_;
  int remote_freq_ = 0;
  FlipperStats stats_;
};

}  // namespace

std::unique_ptr<Writer> make_flipper_writer(const std::string& output) {
  return std::make_unique<FlipperWriter>(output);
}

}  // namespace tavrel
