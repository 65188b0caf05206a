// SPDX-License-Identifier: GPL-2.0-or-later
// What a protocol test reports: the caller's three texts (protocol name,
// misc remark, error), written only through bounded calls, and what the
// test asks of the finishing step with its decoding (the frame kinds and a
// preemption request).
#ifndef VESPIN_REPORT_H
#define VESPIN_REPORT_H

#include <cstdarg>
#include <cstddef>

#if defined(__GNUC__)
#define VESPIN_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define VESPIN_PRINTF(fmt, args)
#endif

namespace vespin {

// Room of each of the caller's texts (protocol, misc, error): 255
// characters and the terminator. Every write into them is bounded by it.
constexpr int kTextSize = 256;

// How the frames of a decoding go together, as the caller reads it from
// context word 8: the kind of the decoding and the kind of the frames that
// should follow it. The values are part of the interface.
enum FrameKind : int {
  kKindUnset = -1,        // the finishing step picks kKindCopies or kKindDittos
  kKindSingle = 0,        // one frame of a sequence seen alone; the next kind
                          // tells what should follow it
  kKindCopies = 1,        // the frame repeats as identical copies
  kKindLeadInOnce = 2,    // the first frame's lead-in is not repeated
  kKindDittos = 3,        // the frame repeats as short ditto frames
  kKindStartRepeats = 4,  // a start frame and repeats, no end frame
  kKindRepeatsEnd = 5,    // repeats and an end frame, no start frame
  kKindStartRepeatsEnd = 6,  // start frame, repeats and end frame
  kKindInvertedPair = 7,     // the frame and its inverted partner
  kKindGeneric = 8,          // a generic reading (a "Gap-" or "??" name)
  kKindTimingForm = 11,      // a form told apart by its timing, not its bits
};

// One of the caller's texts. Every write keeps at most kTextSize - 1
// characters and the terminator: what does not fit is cut off there.
class Text {
 public:
  explicit Text(char* buffer) : p_(buffer) {}

  const char* str() const { return p_; }
  bool empty() const { return p_[0] == 0; }
  size_t size() const;
  // The last character, 0 for an empty text.
  char back() const;

  void clear() { p_[0] = 0; }
  void set(const char* text);
  void setF(const char* fmt, ...) VESPIN_PRINTF(2, 3);
  // Appends as much as the room still holds.
  void append(const char* text);
  void appendF(const char* fmt, ...) VESPIN_PRINTF(2, 3);
  void appendV(const char* fmt, va_list ap) VESPIN_PRINTF(2, 0);
  // Keeps the first n characters; a shorter text stays as it is.
  void cut(size_t n);

 private:
  char* p_;
};

// The outputs a protocol test writes besides the caller's numbers.
struct Report {
  Report(char* protocol, char* misc, char* error)
      : name(protocol), misc(misc), error(error) {}

  // A preemption of the frames that follow (see frame_scan.cpp): weaker
  // readings there stay quiet for `span` frame starts.
  void requestPreemption(int level, int span) {
    pendingLevel = level;
    pendingSpan = span;
  }

  Text name;   // the protocol name, "" while nothing is decoded
  Text misc;   // the remark
  Text error;  // set by the decoder itself only
  FrameKind frameKind = kKindUnset;  // kind of the decoding
  FrameKind nextKind = kKindUnset;   // kind of the frames after it
  int pendingSpan = 0;               // span a test requests with its decoding
  int pendingLevel = 0;              // level a test requests with its decoding
};

}  // namespace vespin

#endif  // VESPIN_REPORT_H
