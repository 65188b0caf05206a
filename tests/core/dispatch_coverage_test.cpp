// SPDX-License-Identifier: GPL-2.0-or-later
// Every row of the protocol registry recognises a realistic signal of its
// family through Vespin, and the registry is the dispatch table. The call asks
// for context level 4, so that word 3 holds word 1 of the decoding's first
// frame, whose bits 0-7 name the entry after the one that reported.
#include <gtest/gtest.h>

#include <set>

#include "core/registry.h"
#include "support/samples.h"
#include "vespin.h"

using namespace vespin;

namespace {

struct First {
  std::string protocol;
  int entry;
};

First firstDecoding(const vt::Sample& s) {
  std::vector<int> d = s.make().durations();
  unsigned context[10] = {0};
  char protocol[256] = {0}, misc[256] = {0}, error[256] = {0};
  int device = -1, subDevice = -4, obc = -1, hex[4];
  Vespin(context, d.data(), s.freq, static_cast<int>(d.size() / 2), 0, protocol,
         &device, &subDevice, &obc, hex, misc, error);
  return {protocol, static_cast<int>(context[3] & 0xFF) - 1};
}

}  // namespace

TEST(DispatchCoverage, EveryEntryRecognisesItsSample) {
  std::set<int> covered;
  for (const auto& s : vt::samples()) {
    First f = firstDecoding(s);
    EXPECT_EQ(f.protocol, s.protocol) << "entry " << s.entry;
    EXPECT_EQ(f.entry, s.entry) << s.protocol << " reported by another entry";
    covered.insert(s.entry);
  }
  for (int e = 0; e < kTestCount; ++e)
    EXPECT_EQ(covered.count(e), 1u)
        << "no sample for " << kProtocolTests[e].id << " (" << e << ")";
}

TEST(DispatchCoverage, TheRegistryIsTheDispatchTable) {
  std::set<std::string> ids;
  for (int e = 0; e < kTestCount; ++e) {
    const ProtocolTest& row = kProtocolTests[e];
    EXPECT_TRUE(Signal::Funcs[e] == row.entry) << row.id;
    EXPECT_EQ(Signal::Needs[e], row.needs) << row.id;
    EXPECT_TRUE(ids.insert(row.id).second) << row.id << " twice";
  }
  EXPECT_TRUE(Signal::Funcs[kTestGap] == &Signal::tryGap);
}
