// SPDX-License-Identifier: GPL-2.0-or-later
#include "config_input.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tavrel {

namespace {

// The library reads a configuration in pieces of at most this many bytes,
// each ending after a newline when one comes first, and takes each piece
// as text up to its first NUL byte: a NUL can thus hide the end of a piece
// and make the rest of a long line a line of its own.
constexpr size_t kLircPiece = 4095;

// Bytes asked of the source at a time.
constexpr size_t kBlock = 4096;

// What a remote the library cannot load is given before its end: an empty
// code list, which the library reads without harm.
constexpr std::string_view kEmptyCodes = "begin raw_codes\nend raw_codes\n";

bool same_word(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool RawCodesWatch::line(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r";
  auto token = [&](size_t from, size_t* end) {
    size_t begin = text.find_first_not_of(kSpace, from);
    if (begin == std::string_view::npos) begin = text.size();
    *end = std::min(text.find_first_of(kSpace, begin), text.size());
    return text.substr(begin, *end - begin);
  };
  size_t end;
  std::string_view key = token(0, &end);
  // Only "begin", "end" and "flags" lines matter; most lines are codes.
  if (key.size() != 3 && key.size() != 5) return false;
  std::string_view value = token(end, &end);
  bool codes = same_word(value, "codes") || same_word(value, "raw_codes");
  if (same_word(key, "begin")) {
    if (mode_ == Mode::kOutside && same_word(value, "remote")) {
      mode_ = Mode::kRemote;
      raw_ = has_codes_ = false;
    } else if (mode_ == Mode::kRemote && codes) {
      mode_ = Mode::kCodes;
      has_codes_ = true;
    }
  } else if (same_word(key, "end")) {
    if (mode_ == Mode::kCodes && codes) {
      mode_ = Mode::kRemote;
    } else if (mode_ == Mode::kRemote && same_word(value, "remote")) {
      bool without_codes = open_without_codes();
      found_ = found_ || without_codes;
      mode_ = Mode::kOutside;
      return without_codes;
    }
  } else if (mode_ == Mode::kRemote && same_word(key, "flags")) {
    // The last flags line counts; its value is flag names joined by '|'.
    raw_ = false;
    for (size_t from = 0; from <= value.size();) {
      size_t bar = std::min(value.find('|', from), value.size());
      raw_ = raw_ || same_word(value.substr(from, bar - from), "RAW_CODES");
      from = bar + 1;
    }
  }
  return false;
}

bool RawCodesWatch::open_without_codes() const {
  return mode_ == Mode::kRemote && raw_ && !has_codes_;
}

bool RawCodesWatch::found() const {
  return found_ || (mode_ != Mode::kOutside && raw_ && !has_codes_);
}

ConfigInput::ConfigInput(std::FILE* source, size_t limit)
    : source_(source), limit_(limit) {
  cookie_io_functions_t io = {};
  io.read = read_cookie;
  stream_ = fopencookie(this, "r", io);
}

ConfigInput::~ConfigInput() {
  if (stream_) std::fclose(stream_);
}

ssize_t ConfigInput::read_cookie(void* cookie, char* buf, size_t size) {
  return static_cast<ssize_t>(
      static_cast<ConfigInput*>(cookie)->read(buf, size));
}

size_t ConfigInput::read(char* buf, size_t size) {
  while (out_at_ == out_.size() && !closed_) {
    out_.clear();
    out_at_ = 0;
    // One byte beyond the limit tells a text of exactly limit bytes from a
    // longer one. The block is read straight behind the text kept.
    size_t want = std::min(kBlock, limit_ + 1 - taken_);
    size_t kept = in_.size();
    in_.resize(kept + want);
    size_t got = std::fread(&in_[kept], 1, want, source_);
    in_.resize(kept + got);
    taken_ += got;
    if (taken_ > limit_) {
      too_large_ = true;
      closed_ = true;
      break;
    }
    split(got < want);
  }
  size_t n = std::min(size, out_.size() - out_at_);
  std::memcpy(buf, out_.data() + out_at_, n);
  out_at_ += n;
  return n;
}

void ConfigInput::split(bool at_end) {
  size_t at = 0;
  while (!closed_ && at < in_.size()) {
    size_t room = std::min(kLircPiece, in_.size() - at);
    const char* begin = in_.data() + at;
    const void* nl = std::memchr(begin, '\n', room);
    size_t size = room;
    if (nl)
      size = static_cast<size_t>(static_cast<const char*>(nl) - begin) + 1;
    else if (room < kLircPiece && !at_end)
      break;  // the piece goes on in the text not read yet
    pass_piece(std::string_view(begin, size));
    at += size;
  }
  in_.erase(0, at);
  if (at_end && !closed_) {
    if (watch_.open_without_codes()) {
      if (!last_had_newline_) out_ += '\n';
      out_ += kEmptyCodes;
    }
    closed_ = true;
  }
}

void ConfigInput::pass_piece(std::string_view piece) {
  std::string_view text = piece.substr(0, piece.find('\0'));
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  bool ends_without_codes = watch_.line(text);
  if (ends_without_codes) out_ += kEmptyCodes;
  out_ += piece;
  last_had_newline_ = piece.back() == '\n';
  // The configuration is refused now: the library need not read on.
  if (ends_without_codes) closed_ = true;
}

}  // namespace tavrel
