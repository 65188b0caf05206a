// The decoder from several threads. The state that lasts between calls
// (held frames of Sejin, TDC and CanalSat, DirecTV's parameter, the
// look-ahead memo) is each thread's own, so every thread decodes its
// sequence of signals exactly as a single-threaded process given the same
// sequence does. The thread-sanitizer build runs this test too, so that a
// write shared between threads shows as a race.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/decode_inputs.h"
#include "support/samples.h"

namespace {

constexpr int kThreads = 4;
constexpr int kHostile = 100;  // hostile inputs in the mixed set
constexpr int kRounds = 12;    // times a thread's sequence holds each signal

constexpr int kShortGap = 12000;  // us: a gap between frames shorter than most

vt::Input once(std::vector<int> bursts, int freq) {
  vt::Input in{};
  in.bursts = std::move(bursts);
  in.freq = freq;
  in.single = static_cast<int>(in.bursts.size() / 2);
  in.device = in.subDevice = -1;
  return in;
}

// The signals: every sample once, twice and three times in a row (held
// frames, copies, pairs across frames) and twice with a short gap between,
// and hostile inputs with options and contexts.
struct MixedSet {
  std::vector<vt::Input> once;       // each sample once
  std::vector<vt::Input> shortGaps;  // the samples with a short gap
  std::vector<vt::Input> all;        // all of them
};

MixedSet mixedSet() {
  MixedSet set;
  for (const vt::Sample& s : vt::samples()) {
    for (int copies = 1; copies <= 3; ++copies)
      set.all.push_back(once(s.make().repeat(copies).durations(), s.freq));
    set.once.push_back(set.all[set.all.size() - 3]);
    std::vector<int> shortGap = s.make().durations();
    shortGap.back() = kShortGap;
    const std::vector<int> again = s.make().durations();
    shortGap.insert(shortGap.end(), again.begin(), again.end());
    set.shortGaps.push_back(once(shortGap, s.freq));
  }
  set.all.insert(set.all.end(), set.shortGaps.begin(), set.shortGaps.end());
  std::vector<vt::Input> hostile = vt::hostileInputs();
  set.all.insert(set.all.end(), hostile.begin(), hostile.begin() + kHostile);
  return set;
}

// The sequence thread t decodes. Odd threads begin with the short-gap
// samples, even ones with the others (DirecTV's parameter remembers which
// came first); then the whole set kRounds times, each time in an order of
// the thread's own, so that the threads decode the signals that keep state
// between calls at the same time again and again.
std::vector<vt::Input> sequenceOf(const MixedSet& set, int t) {
  std::vector<vt::Input> sequence =
      t % 2 == 1 ? set.shortGaps
                 : std::vector<vt::Input>(
                       set.all.begin(), set.all.begin() + set.shortGaps.size());
  std::mt19937 rng(static_cast<unsigned>(t) + 1);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<vt::Input> order = set.all;
    std::shuffle(order.begin(), order.end(), rng);
    sequence.insert(sequence.end(), order.begin(), order.end());
  }
  return sequence;
}

}  // namespace

// Each sequence alone is decoded in a child process forked from the test's
// main thread, which decodes nothing itself: a process that has decoded
// nothing before.
TEST(DecoderThreads, EachThreadDecodesAsASingleThreadedProcess) {
  const MixedSet set = mixedSet();
  std::vector<std::vector<vt::Input>> sequences;
  std::vector<std::string> alone;
  for (int t = 0; t < kThreads; ++t) {
    sequences.push_back(sequenceOf(set, t));
    alone.push_back(vt::decodeAllInChild(sequences.back(), vt::callVespin));
  }

  std::vector<std::string> together(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back(
        [&, t] { together[t] = vt::decodeAll(sequences[t], vt::callVespin); });
  for (std::thread& th : threads) th.join();

  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    ASSERT_GT(alone[t].size(), sequences[t].size());
    vt::expectSameLines(together[t], alone[t]);
  }
}
