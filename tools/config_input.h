// The configuration text on its way into the LIRC library: the library
// reads it through a stream of ours that passes it on piece by piece, as
// the library takes it, and watches it for what the library cannot read.
// Nothing is read ahead of the library beyond the piece it is about to
// take, so an endless or huge input costs no more memory than the library
// itself spends on it.
#ifndef TAVREL_TOOLS_CONFIG_INPUT_H
#define TAVREL_TOOLS_CONFIG_INPUT_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tavrel {

// Watches the lines of a configuration, as the library reads them, for a
// remote whose last flags line names the raw-codes protocol and that has
// no codes or raw_codes section: the library follows the missing code list
// of such a remote and crashes. Included files are not followed.
class RawCodesWatch {
 public:
  // One line, without its newline. Returns whether this line ends such a
  // remote (its "end remote" line).
  bool line(std::string_view text);
  // Whether the remote open now is such a remote so far.
  bool open_without_codes() const;
  // Whether such a remote was seen (one left open at the end included).
  bool found() const;

 private:
  enum class Mode { kOutside, kRemote, kCodes };
  Mode mode_ = Mode::kOutside;
  bool raw_ = false;        // the remote's flags name raw codes
  bool has_codes_ = false;  // the remote has a codes section
  bool found_ = false;
};

// The largest configuration read, in MiB: over a hundred times the largest
// of the public remote database, and small enough that the library's own
// structures for it fit in a few hundred megabytes. Larger input is
// refused, which also ends an endless one.
constexpr size_t kMaxConfigMiB = 16;
constexpr size_t kMaxConfigBytes = kMaxConfigMiB << 20;

// The stream the library reads a configuration from, in place of source.
// It passes the text on unchanged, in the pieces the library takes (see
// config_input.cpp), each watched by a RawCodesWatch, with two exceptions
// that keep the library from harm; either makes the configuration refused:
//  - before the line that ends a remote the library cannot load, and at
//    the end of the text when such a remote is left open, the library is
//    given an empty codes section, so that it reads on instead of crashing;
//    after that remote's end the stream ends;
//  - the stream ends after limit bytes.
class ConfigInput {
 public:
  explicit ConfigInput(std::FILE* source, size_t limit = kMaxConfigBytes);
  ~ConfigInput();
  ConfigInput(const ConfigInput&) = delete;
  ConfigInput& operator=(const ConfigInput&) = delete;

  // The stream for the library; null when none could be made.
  std::FILE* stream() const { return stream_; }
  // A remote the library cannot load was seen.
  bool raw_without_codes() const { return watch_.found(); }
  // The text is longer than the limit.
  bool too_large() const { return too_large_; }

 private:
  static ssize_t read_cookie(void* cookie, char* buf, size_t size);
  size_t read(char* buf, size_t size);
  // Moves the next pieces of in_ to out_; at_end: no more text follows.
  void split(bool at_end);
  void pass_piece(std::string_view piece);

  std::FILE* source_;
  std::FILE* stream_ = nullptr;
  size_t limit_;
  size_t taken_ = 0;     // bytes read from source
  std::string in_;       // read, not yet split into pieces
  std::string out_;      // ready for the library
  size_t out_at_ = 0;    // bytes of out_ already given
  bool closed_ = false;  // nothing more goes to the library
  bool too_large_ = false;
  bool last_had_newline_ = true;
  RawCodesWatch watch_;
};

}  // namespace tavrel

#endif  // TAVREL_TOOLS_CONFIG_INPUT_H
