// SPDX-License-Identifier: GPL-2.0-or-later
// The frame scan passes over frame ends at which no test can meet its
// needs, and brings the duration sets (and the sorted bursts behind the
// widest gap) up to a frame end only where tests run. It must decode as the
// plain scan does, which brings every set up to every frame end: every
// registered sample, the decoder fuzz corpus, a few thousand hostile
// signals and tens of thousands of generated ones are decoded both ways,
// each way in a child process of its own, and every output and context
// word of every call must agree.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/frame_scan.h"
#include "support/decode_inputs.h"
#include "vespin.h"

using namespace vespin;

namespace {

void callVespinPlain(unsigned* context, int* bursts, int freq, int once,
                     int repeat, char* protocol, int* device, int* subDevice,
                     int* obc, int* hex, char* misc, char* error) {
  scan::setSkipping(false);
  Vespin(context, bursts, freq, once, repeat, protocol, device, subDevice, obc,
         hex, misc, error);
}

void expectSameDecodings(const std::vector<vt::Input>& inputs) {
  const std::string skipping = vt::decodeAllInChild(inputs, vt::callVespin);
  const std::string plain = vt::decodeAllInChild(inputs, callVespinPlain);
  ASSERT_GT(skipping.size(), inputs.size());
  vt::expectSameLines(skipping, plain);
}

// Signals written around what the skipping decides by: durations of a few
// values on a grid (so that bursts repeat and gaps between them tie, as the
// widest gap's upkeep must get right), long gaps at random places, lead-ins,
// values beyond float precision, zero and negative durations, frames of up
// to 256 bursts, repeat and extra parts, options and starting contexts.
std::vector<vt::Input> generatedInputs(unsigned seed, int count) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
  };
  std::vector<vt::Input> all;
  for (int n = 0; n < count; ++n) {
    vt::Input in{};
    in.freq = pick(0, 3) == 0 ? 0 : pick(30000, 60000);
    const int bursts = pick(0, 3) == 0 ? pick(2, 256) : pick(2, 80);
    in.single = pick(0, 2) == 0 ? pick(0, bursts) : bursts;
    in.repeat = bursts - in.single;
    in.device = in.repeat > 0 && pick(0, 7) == 0 ? -pick(2, 12) : -1;
    in.subDevice = pick(0, 5) == 0 ? -pick(2, 9) : -1;
    if (pick(0, 9) == 0) {
      in.context[0] = rng() % static_cast<unsigned>(bursts + 1);
      in.context[1] = rng() & 0x00FF03FF;
    }
    const int extra = in.device < -1 ? -in.device : 0;
    const int unit = pick(0, 1) ? 100 * pick(1, 10) : pick(50, 1500);
    const int values = pick(1, 6), pattern = pick(0, 5);
    for (int i = 0; i < 2 * (bursts + extra); ++i) {
      const bool on = i % 2 == 0;
      int d = unit * pick(1, values);
      if (pattern == 1 && !on && pick(0, 6) == 0) d = pick(3000, 120000);
      if (pattern == 2) d = pick(1, 40000);
      if (pattern == 3 && i == 0) d = pick(2000, 30000);
      if (pattern == 4 && pick(0, 20) == 0)
        d = pick(0, 1) ? pick(-1000, 0) : 16777216 + pick(0, 1000000);
      if (pattern == 5 && !on && i % 34 == 33) d = pick(20000, 110000);
      in.bursts.push_back(d);
    }
    all.push_back(in);
  }
  return all;
}

TEST(ScanSkipping, ChangesNoDecodingOfTheSamples) {
  expectSameDecodings(vt::sampleInputs());
}

TEST(ScanSkipping, ChangesNoDecodingOfTheFuzzCorpus) {
  expectSameDecodings(vt::fuzzCorpusInputs());
}

TEST(ScanSkipping, ChangesNoDecodingOfHostileSignals) {
  expectSameDecodings(vt::hostileInputs());
}

TEST(ScanSkipping, ChangesNoDecodingOfGeneratedSignals) {
  expectSameDecodings(generatedInputs(5150, 25000));
}

}  // namespace
