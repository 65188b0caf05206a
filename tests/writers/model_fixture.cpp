/*
 * Builds small conversion models from plain values, replays them into a writer and reads back the
 * files it produced. A test assembles the returned parts into a Model, and feed makes the writer
 * calls in nested order, file around remotes around codes. The output normally goes below a
 * Scratch folder, which vanishes with its object, so files_below and read_file must run before
 * that.
 */
#include "model_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wt {

namespace fs = std::filesystem;

void feed(tavrel::Writer& writer, const Model& model) {
  writer.begin_file(model.file);
  for (const RemoteModel& r : model.remotes) {
    writer.begin_remote(r.info);
    for (const tavrel::CodeInfo& c : r.codes) writer.code(c);
    writer.end_remote();
  }
  writer.end_file();
}

tavrel::RemoteInfo remote(const std::string& name, int freq) {
  tavrel::RemoteInfo info;
  info.name = name;
  info.type = "SPACE_ENC";
  info.params = {{"bits", 16}, {"freq", freq}, {"pre_data", -1}};
  info.freq = freq;
  info.duty_cycle = 0;
  return info;
}

tavrel::CodeInfo rendered(const std::string& name, uint32_t codeno,
                          std::vector<int> durations, int gap,
                          std::vector<tavrel::Decoding> decodings) {
  tavrel::CodeInfo c;
  c.name = name;
  c.codeno = codeno;
  c.rendered = true;
  // Taken before the move below, after which the parameter's size can no longer be relied on.
  c.length = static_cast<int>(durations.size());
  c.durations = std::move(durations);
  c.min_remaining_gap = gap;
  c.decodings = std::move(decodings);
  return c;
}

tavrel::CodeInfo failed(const std::string& name, uint32_t codeno, int length) {
  tavrel::CodeInfo c;
  c.name = name;
  c.codeno = codeno;
  c.length = length;
  return c;
}

tavrel::Decoding decoding(const std::string& protocol, int device,
                          int subdevice, int obc, int hex0) {
  tavrel::Decoding d;
  d.protocol = protocol;
  d.device = device;
  d.subdevice = subdevice;
  d.obc = obc;
  d.hex[0] = hex0;
  return d;
}

tavrel::FileInfo file_info() {
  tavrel::FileInfo f;
  f.configfile = "remotes.conf";
  f.creation_date = "Thu Jan  1 00:00:00 1970";
  f.creator = "A. User";
  f.lirc_version = "0.9.0";
  f.program_version = "0.1.2";
  f.decoder_version = "2.43";
  return f;
}

// Folders are not listed, so an empty one goes unnoticed. The map sorts by path, which makes
// comparisons independent of the directory order.
std::map<std::string, std::string> files_below(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] =
          read_file(entry.path().string());
  return files;
}

Scratch::Scratch() {
  const char* base = std::getenv("TMPDIR");
  std::string templ =
      std::string(base && *base ? base : "/tmp") + "/tavrel-writers-XXXXXX";
  // mkdtemp overwrites the six X characters in place, hence the writable buffer.
  if (mkdtemp(&templ[0]) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = templ;
}

Scratch::~Scratch() {
  // The error code overloads keep the destructor from throwing. Owner rights are restored first,
  // since a read-only folder could not be emptied.
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace wt
