#include "batch/convert_one.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "batch/counting_writer.h"
#include "crash_guard.h"
#include "settings.h"

namespace tavrel {

namespace {

constexpr const char kCountsTag[] = "counts";
constexpr const char kProtocolTag[] = "protocol";

// The text of an XML attribute in a line, unescaped only as far as
// protocol names need (they hold no markup).
std::string attribute(const std::string& line, const char* name) {
  std::string key = std::string(" ") + name + "=\"";
  size_t at = line.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  size_t end = line.find('"', at);
  return line.substr(at, end == std::string::npos ? end : end - at);
}

// Counts the document the single run wrote, by its element lines: one
// remote, code, failedcode or decoding element per line, at fixed
// indents. Used until the conversion hands its model to an observer.
void count_document(const std::string& path, Writer& counter) {
  std::ifstream in(path);
  std::string line;
  bool open_code = false;
  CodeInfo code;
  auto flush = [&] {
    if (open_code) counter.code(code);
    open_code = false;
  };
  while (std::getline(in, line)) {
    if (line.rfind("  <remote ", 0) == 0) {
      flush();
      counter.begin_remote(RemoteInfo{});
    } else if (line.rfind("    <code ", 0) == 0) {
      flush();
      code = CodeInfo{};
      code.rendered = true;
      open_code = true;
    } else if (line.rfind("    <failedcode ", 0) == 0) {
      flush();
      code = CodeInfo{};
      counter.code(code);
    } else if (open_code && line.rfind("      <decoding ", 0) == 0) {
      Decoding d;
      d.protocol = attribute(line, "protocol");
      code.decodings.push_back(d);
    }
  }
  flush();
}

bool write_all(int fd, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int convert_one(ConversionWork work, const std::string& input,
                const std::string& output, int result_fd) {
  configfile = input;
  outputfilename = output;
  int status = run_guarded(work);
  if (status != 0) return status;
  CountingWriter counter;
  count_document(output, counter);
  FileResult result;
  result.counts = counter.counts();
  result.protocols = counter.protocols();
  return write_all(result_fd, result_record(result)) ? 0 : 1;
}

bool is_success_line(std::string_view line, const std::string& output) {
  return line == "XML export " + output + " successfully created.";
}

std::string result_record(const FileResult& result) {
  const ConversionCounts& c = result.counts;
  std::string text = std::string(kCountsTag) + " " + std::to_string(c.remotes) +
                     " " + std::to_string(c.codes) + " " +
                     std::to_string(c.failed_codes) + " " +
                     std::to_string(c.decoded_codes) + "\n";
  for (const auto& [name, n] : result.protocols) {
    std::string shown = name;
    for (char& ch : shown)
      if (ch == '\n') ch = ' ';
    text += std::string(kProtocolTag) + " " + std::to_string(n) + " " + shown +
            "\n";
  }
  return text;
}

bool read_result_record(std::string_view text, FileResult* result) {
  std::istringstream in{std::string(text)};
  std::string tag;
  bool counted = false;
  while (in >> tag) {
    if (tag == kCountsTag) {
      ConversionCounts& c = result->counts;
      if (!(in >> c.remotes >> c.codes >> c.failed_codes >> c.decoded_codes))
        return false;
      counted = true;
    } else if (tag == kProtocolTag) {
      long long n;
      std::string name;
      if (!(in >> n) || in.get() != ' ' || !std::getline(in, name))
        return false;
      result->protocols[name] += n;
    } else {
      return false;
    }
  }
  return counted;
}

}  // namespace tavrel
