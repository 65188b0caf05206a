// SPDX-License-Identifier: GPL-2.0-or-later
// The equal-bits rule of the gap test side by side with the decoder
// without it, over every registered sample, the decoder fuzz corpus, the
// shared hostile signals and a few thousand generated frames of equal
// bursts (clean, jittered, at and around the ratio thresholds, behind
// lead-ins, with dittos, copies, other frames in front, repeat parts,
// options and starting contexts).
//
// For every input both decoders run in child processes of their own (the
// same static state), first through Vespin as the export calls it, then
// through the bare frame scan (one Signal::scanFrames per call, no finishing).
// What is asserted, input by input:
// - every Vespin output and context word of every call is the same, unless
//   the rule reported during the input's calls;
// - where it reported, the bare scans agree up to the call in which it
//   first did; no decoding of the old scan, in any call, is of the rule's
//   frame (its start and length); and from the context that call started
//   with, the old scan's next decoding lies behind that frame in scan order
//   (a later start, or the same start and a longer frame) or there is none.
//   So the frame had no decoding, and all before it stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/signal.h"
#include "protocols/gap/gap_util.h"
#include "support/decode_inputs.h"
#include "vespin.h"

using namespace vespin;

namespace {

// Appended to the error text of a call during which the rule reported:
// "|EQ start bursts" (the rule's last frame). Only the new decoder's runs
// carry it; it is taken off before outputs are compared.
constexpr const char* kMark = "|EQ ";

// error has the decoding API's room: kTextRoom characters and NUL.
void markIfReported(unsigned long before, char* error) {
  if (gaputil::equalBitsReports() == before) return;
  const gaputil::EqualBitsFrame f = gaputil::lastEqualBitsFrame();
  const size_t len = std::strlen(error);
  const size_t room = vespin::kTextRoom + 1;
  if (len + 1 >= room) return;
  std::snprintf(error + len, room - len, "%s%d %d", kMark, f.start, f.bursts);
}

void vespinCall(unsigned* context, int* bursts, int freq, int once, int repeat,
                char* protocol, int* device, int* subDevice, int* obc, int* hex,
                char* misc, char* error) {
  const unsigned long before = gaputil::equalBitsReports();
  Vespin(context, bursts, freq, once, repeat, protocol, device, subDevice, obc,
         hex, misc, error);
  markIfReported(before, error);
}

void scanCall(unsigned* context, int* bursts, int freq, int once, int repeat,
              char* protocol, int* device, int* subDevice, int* obc, int* hex,
              char* misc, char* error) {
  if (once < 0 || repeat < 0 || once + repeat < 2) return;
  const unsigned long before = gaputil::equalBitsReports();
  Signal s(context, bursts, freq, once, repeat, protocol, device, subDevice,
           obc, hex, misc, error);
  s.scanFrames();
  markIfReported(before, error);
}

// The calls of each input: decodeAllInChild's text cut at its "--" lines.
using Calls = std::vector<std::string>;

std::vector<Calls> runAll(const std::vector<vt::Input>& inputs,
                          vt::DecodeCall call, bool rule) {
  gaputil::setEqualBits(rule);
  const std::string text = vt::decodeAllInChild(inputs, call);
  gaputil::setEqualBits(true);
  std::vector<Calls> all(1);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == "--")
      all.emplace_back();
    else
      all.back().push_back(line);
  }
  all.pop_back();
  return all;
}

// The line without the mark; sets frame to the mark's frame when it has one.
std::string unmarked(const std::string& line, int* start = nullptr,
                     int* bursts = nullptr) {
  const size_t at = line.find(kMark);
  if (at == std::string::npos) return line;
  const size_t end = line.find(' ', at + std::strlen(kMark));
  const size_t rest = line.find(' ', end + 1);
  if (start) *start = std::stoi(line.substr(at + std::strlen(kMark)));
  if (bursts) *bursts = std::stoi(line.substr(end + 1));
  return line.substr(0, at) + line.substr(rest);
}

bool marked(const Calls& calls) {
  for (const std::string& c : calls)
    if (c.find(kMark) != std::string::npos) return true;
  return false;
}

// Context words 0 and 1 of a call line (the line ends in the ten context
// words): the frame start and the recorded frame length.
void frameOf(const std::string& line, long& start, long& bursts) {
  std::istringstream in(line);
  std::vector<std::string> words{std::istream_iterator<std::string>(in),
                                 std::istream_iterator<std::string>()};
  const size_t n = words.size();
  const unsigned long w0 = n >= 10 ? std::stoul(words[n - 10]) : 0;
  const unsigned long w1 = n >= 10 ? std::stoul(words[n - 9]) : 0;
  start = long(w0 & 0xFFFFF);
  bursts = long(w1 >> 16) + 2;
}

struct Tally {
  int inputs = 0, changed = 0, reported = 0;
};

Tally compare(const std::vector<vt::Input>& inputs) {
  Tally t;
  const std::vector<Calls> oldCalls = runAll(inputs, vespinCall, false);
  const std::vector<Calls> newCalls = runAll(inputs, vespinCall, true);
  const std::vector<Calls> oldScan = runAll(inputs, scanCall, false);
  const std::vector<Calls> newScan = runAll(inputs, scanCall, true);
  EXPECT_EQ(oldCalls.size(), inputs.size());
  EXPECT_EQ(newCalls.size(), inputs.size());
  EXPECT_EQ(oldScan.size(), inputs.size());
  EXPECT_EQ(newScan.size(), inputs.size());
  const size_t n = std::min({inputs.size(), oldCalls.size(), newCalls.size(),
                             oldScan.size(), newScan.size()});
  for (size_t i = 0; i < n; ++i) {
    ++t.inputs;
    EXPECT_FALSE(marked(oldCalls[i]) || marked(oldScan[i])) << "input " << i;
    Calls plain;
    for (const std::string& c : newCalls[i]) plain.push_back(unmarked(c));
    const bool reported = marked(newCalls[i]) || marked(newScan[i]);
    if (reported) ++t.reported;
    if (plain != oldCalls[i]) ++t.changed;
    if (!reported) {
      EXPECT_EQ(plain, oldCalls[i]) << "input " << i;
      continue;
    }
    // Where the bare scan shows the rule's first decoding: the same scan
    // before it, and no old decoding of its frame.
    const Calls& was = oldScan[i];
    const Calls& now = newScan[i];
    for (size_t c = 0; c < now.size(); ++c) {
      int start = -1, bursts = 0;
      const std::string line = unmarked(now[c], &start, &bursts);
      if (start < 0) {
        EXPECT_LT(c, was.size()) << "input " << i;
        if (c >= was.size()) break;
        EXPECT_EQ(line, was[c]) << "input " << i << " call " << c;
        continue;
      }
      for (const std::string& w : was) {
        long oldStart, oldBursts;
        frameOf(w, oldStart, oldBursts);
        EXPECT_FALSE(w[0] != '|' && oldStart == start && oldBursts == bursts)
            << "input " << i << ": an earlier call decoded the frame at "
            << start << " of " << bursts << " bursts: " << w;
      }
      if (c < was.size() && was[c][0] != '|') {
        long oldStart, oldBursts;
        frameOf(was[c], oldStart, oldBursts);
        EXPECT_TRUE(oldStart > start ||
                    (oldStart == start && oldBursts > bursts))
            << "input " << i << ": the old scan decoded the frame at " << start
            << " of " << bursts << " bursts: " << was[c];
      }
      break;
    }
  }
  return t;
}

// Frames of equal bursts, most of them pulse-distance frames the rule is
// meant for, written around what the rule and the branches look at.
std::vector<vt::Input> equalBurstInputs() {
  std::mt19937 rng(2323);
  auto pick = [&](int lo, int hi) {
    return lo + int(rng() % unsigned(hi - lo + 1));
  };
  constexpr int kInputs = 4000;
  const int bitCounts[] = {5,  6,  7,  10, 11, 12, 13, 15, 16, 17,
                           19, 20, 22, 24, 32, 37, 40, 42, 48, 56};
  const double ratios[] = {0.5, 1.0, 1.9, 2.0, 2.1, 3.0, 4.0, 4.4, 4.5, 6.0};
  std::vector<vt::Input> all;
  for (int n = 0; n < kInputs; ++n) {
    std::vector<int> d;
    auto pair = [&](int on, int off) { d.insert(d.end(), {on, off}); };
    const int on = pick(150, 1200);
    const int bits = pick(0, 3) == 0 ? pick(5, 60) : bitCounts[pick(0, 19)];
    double ratio = ratios[pick(0, 9)];
    if (pick(0, 2) == 0) ratio = pick(10, 600) / 100.0;
    const int off = std::max(1, int(on * ratio + 0.5));
    const int jitter = pick(0, 2) == 0 ? pick(1, on / 8) : 0;
    const int gap = pick(0, 4) == 0 ? pick(3000, 20000) : pick(20000, 120000);
    const int lead = pick(0, 4);  // 0: none, 1: NEC, 2: half NEC, 3/4: any
    const int leadOn = lead == 1   ? 16 * on
                       : lead == 2 ? 8 * on
                                   : pick(1, 20) * on;
    const int leadOff = lead == 1   ? 8 * on
                        : lead == 2 ? 8 * on
                                    : pick(1, 12) * on;
    if (pick(0, 4) == 0) {
      // Another frame in front: a two-cluster NEC-like frame.
      pair(16 * on, 8 * on);
      for (int k = 0; k < 32; ++k) pair(on, pick(0, 1) ? on : 3 * on);
      pair(on, pick(20000, 60000));
    }
    const int copies = pick(0, 3) == 0 ? pick(2, 3) : 1;
    for (int c = 0; c < copies; ++c) {
      if (lead != 0) pair(leadOn, leadOff);
      for (int k = 0; k < bits; ++k)
        pair(on + (jitter ? pick(-jitter, jitter) : 0),
             std::max(1, off + (jitter ? pick(-jitter, jitter) : 0)));
      pair(on, gap);
    }
    const int dittos = pick(0, 3) == 0 ? pick(1, 3) : 0;
    for (int k = 0; k < dittos; ++k) {
      pair(16 * on, 4 * on);
      pair(on, pick(40000, 100000));
    }
    vt::Input in{};
    in.freq = pick(0, 3) == 0 ? 0 : pick(30000, 60000);
    const int total = int(d.size() / 2);
    in.single = total;
    in.repeat = 0;
    if (pick(0, 4) == 0) {
      in.single = pick(0, total);
      in.repeat = total - in.single;
    }
    in.device = -1;
    in.subDevice = pick(0, 5) == 0 ? -pick(2, 7) : -1;
    if (pick(0, 9) == 0) {
      in.context[0] = unsigned(pick(0, total));
      in.context[1] = rng() & 0x00FF03FF;
    }
    in.bursts = d;
    all.push_back(in);
  }
  return all;
}

}  // namespace

TEST(EqualBitsDifferential, SamplesChangeOnlyWhereTheRuleReported) {
  const Tally t = compare(vt::sampleInputs());
  // The registered samples are the protocols' ordinary frames, whose bits
  // differ: the rule leaves them all alone.
  EXPECT_EQ(t.changed, 0);
  EXPECT_GT(t.inputs, 20);
}

TEST(EqualBitsDifferential, FuzzCorpusChangesOnlyWhereTheRuleReported) {
  const Tally t = compare(vt::fuzzCorpusInputs());
  EXPECT_GT(t.inputs, 100);
  // One corpus signal, 13 equal bursts of 1200 / 600, gains a decoding.
  EXPECT_GE(t.reported, 1);
}

TEST(EqualBitsDifferential, HostileSignalsChangeOnlyWhereTheRuleReported) {
  const Tally t = compare(vt::hostileInputs());
  EXPECT_EQ(t.inputs, 3000);
}

TEST(EqualBitsDifferential, EqualBurstFramesChangeOnlyWhereTheRuleReported) {
  const Tally t = compare(equalBurstInputs());
  EXPECT_EQ(t.inputs, 4000);
  // Not a vacuous comparison: many of these frames gain a decoding.
  EXPECT_GT(t.changed, 400);
  std::printf(
      "equal-burst inputs: %d, rule reported in %d, outputs changed "
      "in %d\n",
      t.inputs, t.reported, t.changed);
}
