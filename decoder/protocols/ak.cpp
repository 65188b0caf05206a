// SPDX-License-Identifier: GPL-2.0-or-later
// AK: bits of 844 us carried by the spaces alone. Every mark is short and
// opens a 0 bit; the space after it adds one 1 bit for each whole bit time
// it holds. The frame is 34 bits (the trailing gap fills it with ones); the
// name shows the bits grouped 13, 8, 4 and 8, any further bits last.
#include <cstring>

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr double kMinFramingGap = 10000;         // us
constexpr double kMinTotal = 13504;              // us, 16 bit times
constexpr double kMaxTotal = 33760;              // us, 40 bit times
constexpr double kMinLongest = 2532;             // us, 3 bit times
constexpr double kMaxLongest = 8440;             // us, 10 bit times
constexpr double kMinOn = 300, kMaxOn = 450;     // us
constexpr double kMinOff = 350, kMaxOff = 6000;  // us
constexpr int kBitTime = 844;                    // us
constexpr int kFrameEndBit = 33;  // the trailing gap fills up to here
constexpr int kMaxBit = 127;      // last bit of cBits

bool shapeFits(const FrameView& f) {
  return f.length() >= 5 && f.framed(kMinFramingGap) &&
         f.total() >= kMinTotal && f.total() <= kMaxTotal &&
         f.maxDur() >= kMinLongest && f.maxDur() <= kMaxLongest &&
         f.on().min1 >= kMinOn && f.on().max1 <= kMaxOn &&
         f.off().min1 >= kMinOff && f.off().max1 <= kMaxOff;
}

bool groupStart(int bit) {
  return bit == 13 || bit == 21 || bit == 25 || bit == 33;
}

// Reads the bits into cBits and their text after the "AK-" in name; false
// when they do not fit the buffers.
bool readBits(Signal& s, char* name, size_t room) {
  size_t len = std::strlen(name);
  auto put = [&](char c) {
    if (len + 1 >= room) return false;
    name[len++] = c;
    name[len] = 0;
    return true;
  };
  const FrameView f = s.view();
  int i = 0;
  for (const float* q = f.first() + 1; q <= f.gapPtr(); q += 2) {
    if (!put('0')) return false;  // bit i stays 0
    int n;
    if (q != f.gapPtr()) {
      n = static_cast<int>(*q) / kBitTime;  // interior offs are <= kMaxOff
    } else {
      if (i > kFrameEndBit - 1) break;
      n = kFrameEndBit - i;
    }
    for (;;) {
      ++i;
      if (groupStart(i) && !put('-')) return false;
      if (--n < 0) break;
      if (i > kMaxBit || !put('1')) return false;
      s.cBits[i >> 3] |= 1 << (i & 7);
    }
  }
  s.nBit = i < kMaxBit + 1 ? i : kMaxBit + 1;
  return true;
}

}  // namespace

// Needs of tryAK: shapeFits' frame length, framing gap and frame length in
// microseconds.
const Signal::FrameNeeds Signal::needsAK =
    Signal::FrameNeeds()
        .bursts(5)
        .framed(kMinFramingGap)
        .totalWithin(kMinTotal, kMaxTotal);

void Signal::tryAK() {
  if (!shapeFits(view())) return;
  cleanup();
  char name[kTextSize] = "AK-";
  if (!readBits(*this, name, sizeof name)) return;

  out.name.set(name);
  out.setSubDevice(static_cast<int>(getLsb(7, 3)));
  out.setDevice(static_cast<int>(getLsb(3, 4)));
  out.setObc(static_cast<int>(getLsb(13, 7)));
  out.setHex(0, msb(out.obc(), 8) + static_cast<int>(getLsb(21, 1)));
}

}  // namespace vespin
