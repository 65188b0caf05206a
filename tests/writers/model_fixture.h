// Hand-made conversion models for the writer tests, and a run of a writer
// over one with its files and standard error read back.
#ifndef TAVREL_TESTS_WRITERS_MODEL_FIXTURE_H
#define TAVREL_TESTS_WRITERS_MODEL_FIXTURE_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "conversion_model.h"
#include "writer.h"

namespace wt {

struct RemoteModel {
  tavrel::RemoteInfo info;
  std::vector<tavrel::CodeInfo> codes;
};

struct Model {
  tavrel::FileInfo file;
  std::vector<RemoteModel> remotes;
};

// Feeds the model to the writer in order.
void feed(tavrel::Writer& writer, const Model& model);

// A remote of this name, type and carrier with every LIRC parameter 0.
tavrel::RemoteInfo remote(const std::string& name, int freq = 38000);

// A rendered code with these durations (mark first), final gap and
// decodings; its ccf is left empty.
tavrel::CodeInfo rendered(const std::string& name, uint32_t codeno,
                          std::vector<int> durations, int gap,
                          std::vector<tavrel::Decoding> decodings = {});
// A code LIRC could not render.
tavrel::CodeInfo failed(const std::string& name, uint32_t codeno, int length);

// A decoding with these numbers (-1: absent).
tavrel::Decoding decoding(const std::string& protocol, int device,
                          int subdevice, int obc, int hex0 = -1);

// The file description every test model has.
tavrel::FileInfo file_info();

// The files below a folder, by path relative to it, with their content.
std::map<std::string, std::string> files_below(const std::string& folder);

// A fresh temporary folder, removed at the end of scope.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);

}  // namespace wt

#endif  // TAVREL_TESTS_WRITERS_MODEL_FIXTURE_H
