// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the decoder entry Vespin over arbitrary durations, counts,
// options and starting context words, called until it reports no further
// decoding, as the export calls it.
//
// Every buffer the decoder sees has exactly the size the interface promises
// (the durations the counts ask for, ten context words, 256 bytes per
// text), so AddressSanitizer reports any access beyond them. The texts are
// filled with a non-zero pattern before each call, so a text left without
// its terminator within 255 characters is caught as well.
//
// The sequence then runs again with the memo of the finishing step's
// look-ahead (core/rescan_memo.h) turned off, and again with the plain
// frame scan instead of the skipping one (core/frame_scan.h); when no run
// wrote the tests' static state, all started from the same state and every
// call's outputs and context words must agree.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/frame_scan.h"
#include "core/rescan_memo.h"
#include "vespin.h"
#include "vespin_input.h"

using namespace vespin;

namespace {

constexpr char kFill = 'A';  // pattern of the texts before a call

// One call's outputs and context words as text.
std::string describe(const vfuzz::Outputs& o, const unsigned* context) {
  char line[1200];
  std::snprintf(line, sizeof line, "%.255s|%d|%d|%d|%d|%d|%d|%d|%.255s|%.255s",
                o.protocol, o.device, o.subDevice, o.obc, o.hex[0], o.hex[1],
                o.hex[2], o.hex[3], o.misc, o.error);
  std::string text = line;
  for (int i = 0; i < vfuzz::kContextWords; ++i)
    text += " " + std::to_string(context[i]);
  return text + "\n";
}

void failText(const char* which, int call) {
  std::fprintf(stderr, "Vespin call %d left the %s text unterminated\n", call,
               which);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::Call c = vfuzz::parse(data, size);
  // Heap copies of exactly the promised sizes.
  std::unique_ptr<int[]> bursts(new int[c.bursts.size()]);
  std::copy(c.bursts.begin(), c.bursts.end(), bursts.get());
  std::unique_ptr<unsigned[]> context(new unsigned[vfuzz::kContextWords]);
  std::copy(c.context, c.context + vfuzz::kContextWords, context.get());
  std::unique_ptr<char[]> text[3];
  char* texts[3];
  for (int i = 0; i < 3; ++i) {
    text[i].reset(new char[vfuzz::kTextRoom]);
    texts[i] = text[i].get();
  }
  const bool acts = c.single + c.repeat >= 2;
  int calls = 0;
  auto call = [&](vfuzz::Call& in, vfuzz::Outputs& o) {
    for (char* t : texts) std::memset(t, kFill, vfuzz::kTextRoom);
    Vespin(context.get(), bursts.get(), in.freq, in.single, in.repeat,
           o.protocol, &o.device, &o.subDevice, &o.obc, o.hex, o.misc, o.error);
  };
  auto after = [&](vfuzz::Outputs& o) {
    ++calls;
    if (!acts) {
      // Too few bursts: nothing may have been touched.
      for (char* t : texts)
        for (size_t i = 0; i < vfuzz::kTextRoom; ++i)
          if (t[i] != kFill) failText("untouched", calls);
      o.protocol[0] = '\0';  // ends the sequence
      return;
    }
    if (!std::memchr(o.protocol, 0, vfuzz::kTextRoom))
      failText("protocol", calls);
    if (!std::memchr(o.misc, 0, vfuzz::kTextRoom)) failText("misc", calls);
    if (!std::memchr(o.error, 0, vfuzz::kTextRoom)) failText("error", calls);
  };
  const unsigned long writes = rescan::staticWriteCount();
  std::string withMemo, withoutMemo;
  vfuzz::runSequence(c, texts, call, [&](vfuzz::Outputs& o) {
    after(o);
    withMemo += describe(o, context.get());
  });
  if (!acts || rescan::staticWriteCount() != writes) return 0;
  std::copy(c.context, c.context + vfuzz::kContextWords, context.get());
  rescan::setEnabled(false);
  vfuzz::runSequence(c, texts, call, [&](vfuzz::Outputs& o) {
    withoutMemo += describe(o, context.get());
  });
  rescan::setEnabled(true);
  if (rescan::staticWriteCount() != writes) return 0;
  if (withMemo != withoutMemo) {
    std::fprintf(stderr, "the look-ahead memo changed a decoding:\n%s--\n%s",
                 withMemo.c_str(), withoutMemo.c_str());
    std::abort();
  }
  std::string plain;
  std::copy(c.context, c.context + vfuzz::kContextWords, context.get());
  scan::setSkipping(false);
  vfuzz::runSequence(c, texts, call, [&](vfuzz::Outputs& o) {
    plain += describe(o, context.get());
  });
  scan::setSkipping(true);
  if (rescan::staticWriteCount() == writes && withMemo != plain) {
    std::fprintf(stderr, "the skipping scan changed a decoding:\n%s--\n%s",
                 withMemo.c_str(), plain.c_str());
    std::abort();
  }
  return 0;
}
