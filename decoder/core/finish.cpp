// SPDX-License-Identifier: GPL-2.0-or-later
// The finishing step: the first decoding of a call, the frames after it that
// repeat it (copies) or belong to it (merges), the name adjustments, the
// extended context words and the repeat summary.
#include <cstring>

#include "core/context_words.h"
#include "core/registry.h"
#include "core/rescan_memo.h"
#include "core/signal.h"

namespace vespin {

namespace {
constexpr float kLastFrameGap = 200000;  // us: after such a gap no copies
using namespace ctxword;

// The X10 key-up frame turns an X10 decoding into a start frame.
constexpr FrameKind kKindX10 = kKindStartRepeats;
// The old RCA form has a longer lead-in.
constexpr FrameKind kKindOldRCA = kKindTimingForm;

struct Context {
  unsigned w0 = 0, w1 = 0;
};

Context live(const Signal& s) { return {s.pContext[0], s.pContext[1]}; }
long long startOf(Context c) { return c.w0 & kStartMask; }
long long lengthOf(Context c) { return c.w1 >> kLengthShift; }
// The burst after the frame.
long long endOf(Context c) { return startOf(c) + lengthOf(c) + 2; }
unsigned startDistance(Context later, Context earlier) {
  return (later.w0 - earlier.w0) & kStartMask;
}

// A decoding as the finishing step keeps it.
struct Decoding {
  char name[kTextSize];
  char misc[kTextSize];
  int device, subDevice, obc, hex[Report::kHexValues];
  FrameKind frameKind, nextKind;
  int altForm;
};

void keep(const Signal& s, Decoding& d) {
  Text(d.name).set(s.out.name.str());
  Text(d.misc).set(s.out.misc.str());
  d.device = s.out.device();
  d.subDevice = s.out.subDevice();
  d.obc = s.out.obc();
  for (int k = 0; k < Report::kHexValues; ++k) d.hex[k] = s.out.hex(k);
  d.frameKind = s.out.frameKind;
  d.nextKind = s.out.nextKind;
  d.altForm = s.altForm;
}

bool begins(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
bool equals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// 1 when the latest decoding came from the gap test and that test took the
// burst in front of the frame as its lead-in.
int gapLeadIn(const Signal& s) {
  return (s.pContext[1] & kTestMask) == static_cast<unsigned>(kTestGap + 1) &&
                 s.pLead1 != nullptr
             ? 1
             : 0;
}

// The two characters at pos are one of the two given pairs.
bool pairAt(const char* text, size_t pos, const char* a, const char* b) {
  if (std::strlen(text) < pos + 2) return false;
  return std::strncmp(text + pos, a, 2) == 0 ||
         (b != nullptr && std::strncmp(text + pos, b, 2) == 0);
}

// What a look-ahead pass decided about the latest decoding.
enum class Verdict { kNext, kMerge, kStop };

// A byte as two upper-case hexadecimal digits, the way names and misc
// texts write it.
struct HexByte {
  char text[3];
};
HexByte hexByte(int byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {{kDigits[(byte >> 4) & 15], kDigits[byte & 15], 0}};
}

// The Solidtek companion rule: the frame that follows a Solidtek keyboard
// decoding may be its own second reading (merge) or a new key (stop).
Verdict solidtekCompanion(Signal& s, const Decoding& first) {
  const int v = equals(first.name, "Solidtek16") ? first.obc : first.subDevice;
  const int w8 = (s.msb(first.device, 4) * 8 + s.msb(v, 3)) & 0xFF;
  const HexByte t = hexByte(w8);
  const char* name = s.out.name.str();
  if (w8 == 0 &&
      (equals(name, "Blaupunkt{prefix}") ||
       (equals(name, "DirecTV") && s.out.device() == 0 && s.out.obc() == 0)))
    return Verdict::kMerge;
  if (begins(name, "S:") && pairAt(name, 5, t.text, nullptr))
    return Verdict::kMerge;
  if (equals(name, "XX") && begins(s.out.misc.str(), hexByte(255 - w8).text))
    return Verdict::kMerge;
  return Verdict::kStop;
}

// An asynchronous reading of a Sony frame: "80" and the bytes 98 / E6.
bool sonyAsync(const char* misc) {
  if (!begins(misc, "80")) return false;
  for (size_t pos : {3, 6, 9})
    if (!pairAt(misc, pos, "98", "E6")) return false;
  return true;
}

class Finisher {
 public:
  explicit Finisher(Signal& s) : s_(s) {}
  void run();

 private:
  void pass();
  Verdict judge(Context w, int lead);
  void merge() {
    --s_.nFrames;
    refresh_ = false;
    state_ = ~state_;
  }
  void adjustName();
  void writeOutputs();
  void writeExtendedWords();
  void writeSummary();

  Signal& s_;
  Decoding first_;
  int firstLead_ = 0;  // gap lead-in flag of the first decoding
  Context start_;      // locates the first decoding
  Context prev_;       // last frame counted into the decoding
  Context last_;       // as it stood before the latest decode
  Context latest_;     // of the latest decoding
  int frameCount_ = 0;
  int dittoCount_ = 0;
  int state_ = 0;  // 0 copies possible, 1 last pass, < 0 ~state after merge
  bool refresh_ = true;
  bool stop_ = false;
  int repeatCount_ = 0;
};

void Finisher::run() {
  s_.scanFrames();
  keep(s_, first_);
  firstLead_ = gapLeadIn(s_);
  start_ = s_.nFrames == 0 ? live(s_)
                           : Context{static_cast<unsigned>(s_.zContext[0]),
                                     static_cast<unsigned>(s_.zContext[1])};
  if (!s_.out.error.empty() || s_.out.name.empty()) return;
  do pass();
  while (!stop_ && state_ <= 0);

  if (s_.nSingleOrig > 0 && startOf(latest_) >= s_.nSingleOrig)
    last_.w0 = kEndMarker;  // the scan has reached the extra part
  adjustName();
  s_.pContext[0] = last_.w0;
  s_.pContext[1] = last_.w1;
  writeOutputs();
  writeExtendedWords();
  writeSummary();
  s_.out.error.clear();
}

void Finisher::pass() {
  if (refresh_) prev_ = live(s_);
  last_ = live(s_);
  refresh_ = true;
  frameCount_ = ++s_.nFrames;
  dittoCount_ = s_.nDittos;
  if (state_ < 0) {
    state_ = ~state_;
  } else {
    const bool longGap =
        s_.isStored(s_.pFrameEnd) && *s_.pFrameEnd > kLastFrameGap;
    state_ = (s_.nDittos != 0 || longGap) ? 1 : 0;
  }
  s_.sOn.clear();
  s_.sOff.clear();
  s_.sBurst.clear();
  // A look-ahead that finds nothing may answer the caller's next call.
  const rescan::LookAhead look(s_);
  s_.scanFrames();
  look.keepIfEmpty();
  const int lead = gapLeadIn(s_);
  latest_ = live(s_);
  switch (judge(latest_, lead)) {
    case Verdict::kNext:
      break;
    case Verdict::kMerge:
      merge();
      break;
    case Verdict::kStop:
      stop_ = true;
      break;
  }
}

Verdict Finisher::judge(Context w, int lead) {
  Signal& s = s_;
  const char* name = s.out.name.str();
  if (!s.out.error.empty() || name[0] == 0) return Verdict::kStop;

  // Copy: the same decoding again, right where the previous frame ended.
  if (equals(name, first_.name) && s.out.device() == first_.device &&
      s.out.subDevice() == first_.subDevice && s.out.obc() == first_.obc &&
      equals(s.out.misc.str(), first_.misc) && s.nDittos == 0 &&
      s.altForm == 0 && endOf(prev_) == startOf(w) - lead && state_ == 0)
    return Verdict::kNext;

  // Gap upgrade: a named reading one burst on replaces a generic one.
  if (begins(first_.name, "Gap-") && !begins(name, "Gap-") &&
      startDistance(w, prev_) == 1) {
    --s.nFrames;
    state_ = 0;
    const int altForm = first_.altForm;
    keep(s, first_);
    first_.altForm = altForm;
    firstLead_ = lead;
    start_ = w;
    return Verdict::kNext;
  }

  // Gap duplicate: a generic reading at or next to the previous start.
  if (begins(name, "Gap-") && startDistance(w, prev_) <= 1)
    return Verdict::kMerge;

  // Nested S or Solidtek: a reading inside the previous frame.
  const bool solidtekPart = begins(name, "Solidtek") &&
                            !begins(name + 8, "16") && !begins(name + 8, "20");
  if ((begins(name, "S:") || solidtekPart) &&
      startOf(w) + lengthOf(w) <= startOf(prev_) + lengthOf(prev_))
    return Verdict::kMerge;

  // X10: the key-up frame of an X10 key; the frame stays counted.
  if (equals(name, "X10") && begins(first_.name, "X10") &&
      s.out.obc() == first_.obc && s.out.hex(0) == first_.hex[0]) {
    if (first_.altForm != 0) {
      first_.frameKind = kKindX10;
      first_.nextKind = kKindUnset;
      Text(first_.misc).clear();
      first_.altForm = 0;
    }
    return Verdict::kNext;
  }

  if ((begins(name, "S:") || equals(name, "Blaupunkt{prefix}") ||
       equals(name, "XX") || equals(name, "DirecTV")) &&
      (equals(first_.name, "Solidtek16") || equals(first_.name, "Solidtek20")))
    return solidtekCompanion(s, first_);

  if (begins(first_.name, "Sony") && begins(name, "Async") &&
      sonyAsync(s.out.misc.str()))
    return Verdict::kMerge;

  if ((equals(first_.name, "XMP") || begins(first_.name, "XMP-")) &&
      s.xmpDecoded != 0) {
    if (equals(name, "Mitsubishi") && startOf(w) == startOf(prev_)) {
      --s.nFrames;
      refresh_ = false;
      state_ = ~state_;
      return Verdict::kNext;
    }
    if (begins(name, "XMP") && startOf(w) == endOf(prev_) &&
        s.hasRepeatPart != 0) {
      state_ = ~state_;
      return Verdict::kNext;
    }
  }
  return Verdict::kStop;
}

void Finisher::adjustName() {
  Decoding& d = first_;
  Text name(d.name);
  if (equals(d.name, "NEC") || equals(d.name, "NECx") ||
      equals(d.name, "48-NEC")) {
    const bool repeats = frameCount_ > 1 || (s_.nDittos == 0 && s_.nRepeat > 6);
    name.appendF("%s%s", repeats ? "2" : "", s_.pSuffix);
  } else if (equals(d.name, "JVC")) {
    if (d.altForm == 0) {
      name.append("{2}");
      d.frameKind = kKindCopies;
    }
  } else if (begins(d.name, "RCA")) {
    if (d.altForm != 0) {
      name.append("(Old)");
      d.frameKind = kKindOldRCA;
    }
  } else if (begins(d.name, "Gap-") || begins(d.name, "??")) {
    d.frameKind = kKindGeneric;
  }
}

void Finisher::writeOutputs() {
  repeatCount_ = frameCount_;
  s_.out.setDevice(first_.device);
  s_.out.setSubDevice(first_.subDevice);
  s_.out.setObc(first_.obc);
  for (int k = 0; k < Report::kHexValues; ++k) s_.out.setHex(k, first_.hex[k]);
  s_.out.name.set(first_.name);
  if (first_.frameKind == kKindUnset) {
    if (dittoCount_ < 1) {
      first_.frameKind = kKindCopies;
    } else {
      first_.frameKind = kKindDittos;
      repeatCount_ = dittoCount_;
    }
  }
}

void Finisher::writeExtendedWords() {
  unsigned* c = s_.pContext;
  const int level = s_.contextLevel;
  int written = 2;
  if (level > 2) {
    unsigned w2 = static_cast<unsigned>(startOf(start_));
    if (w2 != 0) w2 -= static_cast<unsigned>(firstLead_);
    c[2] = w2 | (c[0] & kSpanBits);
    c[0] &= ~kSpanBits;
    written = 3;
  }
  if (level > 3) {
    c[3] = start_.w1;
    written = 4;
  }
  if (level > 5) {
    c[4] = prev_.w0;
    c[5] = prev_.w1;
    written = 6;
  }
  if (level > 7) {
    const Context now{c[0], c[1]};
    c[6] = static_cast<unsigned>(s_.getFreq(static_cast<int>(c[2] & kStartMask),
                                            static_cast<int>(endOf(now))));
    written = 8;
  }
  if (level > 8) {
    c[8] = (static_cast<unsigned>(first_.nextKind + 1) << kNextKindShift) |
           (static_cast<unsigned>(first_.frameKind + 1) << kFrameKindShift) |
           static_cast<unsigned>(repeatCount_);
    written = 9;
  }
  if (written > 2) c[0] |= static_cast<unsigned>(2 - written) << kSpanShift;
}

void Finisher::writeSummary() {
  if (s_.hasRepeatPart != 0) {
    s_.out.misc.set(first_.misc);
    return;
  }
  const int F = frameCount_, D = dittoCount_;
  // The summary, then the protocol's own remark after a colon.
  Text& misc = s_.out.misc;
  if (F == 1 && D < 1)
    misc.set("no repeat");
  else if (F == 2 && D < 1)
    misc.set("+ 1 copy");
  else if (D < 1)
    misc.setF("+ %d copies", F - 1);
  else if (F == 1 && D == 1)
    misc.set("+ 1 ditto");
  else if (F == 1)
    misc.setF("+ %d dittos", D);
  else
    misc.setF("+ %d dittos, %d copies", D, F - 1);
  if (first_.misc[0] != 0) {
    misc.append(": ");
    misc.append(first_.misc);
  }
}
}  // namespace

void Signal::nextDecoding() { Finisher(*this).run(); }

}  // namespace vespin
