// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the decoder entry Vespin over arbitrary durations, counts,
// options and starting context words, called through the decoding API until
// it reports no further decoding, as the programs call it.
//
// The API's calls go to a checking entry that hands Vespin buffers of
// exactly the size the interface promises (the durations the counts ask
// for, ten context words, room for 255 characters and the terminator per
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
#include "decodings.h"
#include "vespin_input.h"

using namespace vespin;

namespace {

constexpr char kFill = 'A';  // pattern of the texts before a call
constexpr size_t kTextBytes = kTextRoom + 1;

// The exact-size buffers of one input and what its calls record. libFuzzer
// runs one input at a time, and the checking entry has the C signature, so
// they live here.
struct Harness {
  size_t durations = 0;
  std::unique_ptr<int[]> bursts;
  std::unique_ptr<unsigned[]> context;
  std::unique_ptr<char[]> text[3];
  bool acts = false;  // enough bursts for the decoder to act on
  int calls = 0;
  std::string trace;  // every call's outputs and context words
} h;

void failText(const char* which) {
  std::fprintf(stderr, "Vespin call %d left the %s text unterminated\n",
               h.calls, which);
  std::abort();
}

// One call's outputs and context words as text.
std::string describe(const char* protocol, int device, int subDevice, int obc,
                     const int* hex, const char* misc, const char* error,
                     const unsigned* context) {
  char line[1200];
  std::snprintf(line, sizeof line, "%.255s|%d|%d|%d|%d|%d|%d|%d|%.255s|%.255s",
                protocol, device, subDevice, obc, hex[0], hex[1], hex[2],
                hex[3], misc, error);
  std::string text = line;
  for (int i = 0; i < vfuzz::kContextWords; ++i)
    text += " " + std::to_string(context[i]);
  return text + "\n";
}

// The entry the API calls: Vespin on the harness's exact-size buffers
// (the API's durations and context words copied in and back out), the
// texts checked, then handed to the API.
void checkedVespin(unsigned* context, int* bursts, int freq, int single,
                   int repeat, char* protocol, int* device, int* subDevice,
                   int* obc, int* hex, char* misc, char* error) {
  std::copy(bursts, bursts + h.durations, h.bursts.get());
  std::copy(context, context + vfuzz::kContextWords, h.context.get());
  char* texts[3] = {h.text[0].get(), h.text[1].get(), h.text[2].get()};
  for (char* t : texts) std::memset(t, kFill, kTextBytes);
  Vespin(h.context.get(), h.bursts.get(), freq, single, repeat, texts[0],
         device, subDevice, obc, hex, texts[1], texts[2]);
  ++h.calls;
  std::copy(h.bursts.get(), h.bursts.get() + h.durations, bursts);
  std::copy(h.context.get(), h.context.get() + vfuzz::kContextWords, context);
  if (!h.acts) {
    // Too few bursts: nothing may have been touched.
    for (char* t : texts)
      for (size_t i = 0; i < kTextBytes; ++i)
        if (t[i] != kFill) failText("untouched");
    protocol[0] = '\0';  // ends the sequence
    return;
  }
  if (!std::memchr(texts[0], 0, kTextBytes)) failText("protocol");
  if (!std::memchr(texts[1], 0, kTextBytes)) failText("misc");
  if (!std::memchr(texts[2], 0, kTextBytes)) failText("error");
  std::memcpy(protocol, texts[0], kTextBytes);
  std::memcpy(misc, texts[1], kTextBytes);
  std::memcpy(error, texts[2], kTextBytes);
  h.trace +=
      describe(protocol, *device, *subDevice, *obc, hex, misc, error, context);
}

// The whole call sequence of c through the API; returns its trace.
std::string decodeInput(const vfuzz::Call& c) {
  DecodingCalls calls(c.bursts, c.freq, c.single, c.repeat, checkedVespin);
  calls.setOptions(c.device, c.subDevice);
  std::copy(c.context, c.context + vfuzz::kContextWords, calls.context());
  h.calls = 0;
  h.trace.clear();
  decodeAll(calls, {vfuzz::kMaxCalls});
  return h.trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::Call c = vfuzz::parse(data, size);
  h.durations = c.bursts.size();
  h.bursts.reset(new int[h.durations]);
  h.context.reset(new unsigned[vfuzz::kContextWords]);
  for (auto& t : h.text) t.reset(new char[kTextBytes]);
  h.acts = c.single + c.repeat >= 2;

  const unsigned long writes = rescan::staticWriteCount();
  const std::string withMemo = decodeInput(c);
  if (!h.acts || rescan::staticWriteCount() != writes) return 0;
  rescan::setEnabled(false);
  const std::string withoutMemo = decodeInput(c);
  rescan::setEnabled(true);
  if (rescan::staticWriteCount() != writes) return 0;
  if (withMemo != withoutMemo) {
    std::fprintf(stderr, "the look-ahead memo changed a decoding:\n%s--\n%s",
                 withMemo.c_str(), withoutMemo.c_str());
    std::abort();
  }
  scan::setSkipping(false);
  const std::string plain = decodeInput(c);
  scan::setSkipping(true);
  if (rescan::staticWriteCount() == writes && withMemo != plain) {
    std::fprintf(stderr, "the skipping scan changed a decoding:\n%s--\n%s",
                 withMemo.c_str(), plain.c_str());
    std::abort();
  }
  return 0;
}
