// An observer of a conversion that only counts: remotes, codes, codes LIRC
// could not render, codes with a decoding, and codes by the protocol of
// their first decoding.
#ifndef TAVREL_TOOLS_BATCH_COUNTING_WRITER_H
#define TAVREL_TOOLS_BATCH_COUNTING_WRITER_H

#include "batch/file_result.h"
#include "writers/writer.h"

namespace tavrel {

class CountingWriter : public Writer {
 public:
  void begin_file(const FileInfo&) override {}
  void begin_remote(const RemoteInfo&) override { ++counts_.remotes; }
  void code(const CodeInfo& code) override;
  void end_remote() override {}
  void end_file() override {}

  const ConversionCounts& counts() const { return counts_; }
  const ProtocolCounts& protocols() const { return protocols_; }

 private:
  ConversionCounts counts_;
  ProtocolCounts protocols_;
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_BATCH_COUNTING_WRITER_H
