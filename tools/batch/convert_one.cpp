/*
 * Runs one file's conversion in a batch worker and carries its counts over a pipe as text.
 * convert_one() stores its arguments in process-wide settings and statics, then hands
 * counted_conversion() to run_guarded(). That function runs the conversion with a CountingWriter
 * as observer and, on success, writes what result_record() builds. read_result_record() is the
 * inverse and parses such text back into a FileResult.
 */
#include "batch/convert_one.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "batch/counting_writer.h"
#include "crash_guard.h"
#include "settings.h"

namespace tavrel {

namespace {

constexpr const char kCountsTag[] = "counts";
constexpr const char kProtocolTag[] = "protocol";

// The conversion and the counts' pipe of this worker, for the guarded
// child that run_guarded() makes.
ConversionWork worker_work = nullptr;
int worker_result_fd = -1;

// A single write() may take only part of the text, so the loop goes on from what was accepted;
// EINTR is retried, any other failure gives false.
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

int counted_conversion(bool guarded) {
  CountingWriter counter;
  int status = worker_work(guarded, &counter);
  // A failed conversion sends no record, and read_result_record() reports an empty text as
  // malformed.
  if (status != 0) return status;
  FileResult result;
  result.counts = counter.counts();
  result.protocols = counter.protocols();
  // If the counts cannot be delivered, even a finished conversion ends with status 1.
  return write_all(worker_result_fd, result_record(result)) ? 0 : 1;
}

}  // namespace

int convert_one(ConversionWork work, const std::string& input,
                const std::string& output, int result_fd) {
  // These globals and the two statics must be set before run_guarded(), because
  // counted_conversion() gets no argument except guarded.
  configfile = input;
  outputfilename = output;
  announce_success = false;
  worker_work = work;
  worker_result_fd = result_fd;
  return run_guarded(counted_conversion);
}

std::string result_record(const FileResult& result) {
  const ConversionCounts& c = result.counts;
  std::string text = std::string(kCountsTag) + " " + std::to_string(c.remotes) +
                     " " + std::to_string(c.codes) + " " +
                     std::to_string(c.failed_codes) + " " +
                     std::to_string(c.decoded_codes) + "\n";
  for (const auto& [name, n] : result.protocols) {
    std::string shown = name;
    // A newline would end the record line early, so the name travels with a space in its place.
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
      // Exactly one space is consumed after the number, and the rest of the line is the name, so
      // names may contain spaces.
      if (!(in >> n) || in.get() != ' ' || !std::getline(in, name))
        return false;
      result->protocols[name] += n;
    } else {
      return false;
    }
  }
  // A record without a counts line is malformed, though result may by then hold protocols already
  // read.
  return counted;
}

}  // namespace tavrel
