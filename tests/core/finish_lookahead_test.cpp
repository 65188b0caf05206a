// SPDX-License-Identifier: GPL-2.0-or-later
// The finishing step's look-ahead state: merges during the last pass, the
// previous frame kept across a merge, the nested-frame boundary and the
// start context taken over by a named reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fake_signal.h"

using namespace vespin;

namespace {

using ft::at;
using ft::Fake;
using ft::FakeScript;
using ft::FakeSignal;

std::vector<vt::Decoding> run(FakeScript& script, int n) {
  return ft::runFake(ft::startEverywhere(n), n, 0, script);
}

TEST(FinishLookAhead, MergeDuringTheLastPassLooksOnceMore) {
  // Dittos make the first pass the last one; a generic reading of the same
  // frame is merged there (its ditto count is the one reported), and the
  // look-ahead goes on to the next frame, which the next call reports.
  FakeScript script;
  Fake first = at(0, 3, "P");
  first.obc = 5;
  first.dittos = 2;
  script.add(first);
  Fake generic = at(0, 4, "Gap-x");
  generic.dittos = 3;
  script.add(generic);
  Fake next = at(3, 3, "Q");
  next.dittos = 0;
  script.add(next);
  auto d = run(script, 9);
  EXPECT_EQ(vt::names(d), (std::vector<std::string>{"P", "Q"}));
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].misc, "+ 3 dittos");
  EXPECT_EQ(d[0].context[0], 0u);  // resumes after the merged reading
  EXPECT_EQ(d[0].context[1], (2u << 16) + 11);
}

TEST(FinishLookAhead, MitsubishiReadingKeepsThePreviousFrame) {
  // The Mitsubishi reading of an XMP frame is not counted and does not
  // become the previous frame: the XMP frame right after is still a copy.
  FakeScript script;
  Fake xmp = at(0, 3, "XMP");
  xmp.obc = 5;
  xmp.action = [](FakeSignal& s) { s.xmpDecoded = 1; };
  script.add(xmp);
  script.add(at(0, 4, "Mitsubishi"));
  Fake copy = at(3, 3, "XMP");
  copy.obc = 5;
  script.add(copy);
  auto d = run(script, 9);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].misc, "+ 1 copy");
}

TEST(FinishLookAhead, NestedReadingMayEndWithThePreviousFrame) {
  // Solidtek16 over bursts 0 .. 5; an "S:" reading ending at burst 5 is
  // nested and merged, one ending at burst 6 is not.
  const struct {
    int start;
    size_t decodings;
  } cases[] = {{2, 1}, {3, 2}};
  for (const auto& c : cases) {
    FakeScript script;
    Fake first = at(0, 6, "Solidtek16");
    first.obc = 5;
    script.add(first);
    script.add(at(c.start, 4, "S:8"));
    EXPECT_EQ(run(script, 9).size(), c.decodings) << c.start;
  }
}

TEST(FinishLookAhead, NamedReadingTakesOverTheStartContext) {
  FakeScript script;
  Fake generic = at(1, 3, "Gap-16");
  generic.lead = true;  // took burst 0 as its lead-in
  script.add(generic);
  Fake named = at(2, 3, "RCA", 12);
  named.obc = 7;
  script.add(named);
  ft::Call c;
  auto durations = ft::startEverywhere(9);
  ft::callFake(c, durations, 9, 0, script, -1, -4);
  EXPECT_STREQ(c.protocol, "RCA");
  EXPECT_EQ(c.obc, 7);
  // Word 2: the named reading's frame start (its test took no lead-in);
  // word 3: its word 1.
  EXPECT_EQ(c.context[2] & 0xFFFFF, 2u);
  EXPECT_EQ(c.context[3], (1u << 16) + 13);
}

}  // namespace
