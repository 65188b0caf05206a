// SPDX-License-Identifier: GPL-2.0-or-later
// The finishing step: copies, merges, name adjustments, the repeat summary
// and the context words, on scripted fake decodings.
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
using ft::kGap;

// A signal of n bursts, each of which can start a frame; the final off is
// the 999999 us gap of a once-only signal.
std::vector<int> bursts(int n) { return ft::startEverywhere(n); }

// Takes the fake by value, so one built by at() can be varied in place. Both fields are
// overwritten: leaving misc out clears any remark set before, and an empty remark makes the fake
// leave the text buffer as it is.
Fake with(Fake f, int obc, const std::string& misc = "") {
  f.obc = obc;
  f.misc = misc;
  return f;
}

// Puts all n bursts in the once part with no repeat part, the setup in which the tests below
// expect a repeat summary. The option inputs go in afresh at every call, and calls go on until a
// name comes back empty, ten at most.
std::vector<vt::Decoding> run(FakeScript& script, int n, int device = -1,
                              int subDevice = -1) {
  return ft::runFake(bursts(n), n, 0, script, device, subDevice);
}

// The three bursts behind the frame match no fake, so nothing is there to count. The summary
// stands alone when the test left no remark and goes in front of it with a colon when there is
// one.
TEST(Finish, SingleFrameHasNoRepeat) {
  FakeScript script;
  script.add(with(at(0, 3, "P"), 5));
  auto d = run(script, 6);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].protocol, "P");
  EXPECT_EQ(d[0].obc, 5);
  EXPECT_EQ(d[0].misc, "no repeat");
  EXPECT_EQ(d[0].error, "");

  FakeScript remark;
  remark.add(with(at(0, 3, "P"), 5, "T=1"));
  d = run(remark, 6);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].misc, "no repeat: T=1");
}

// The frames start at bursts 0, 3 and 6, each at the burst after the previous one's last. All
// three are used up by a single call, and word 0 then holds 6, the start of the last copy, not of
// the first frame.
TEST(Finish, FramesBackToBackAreCopies) {
  FakeScript script;
  for (int k = 0; k < 3; ++k) script.add(with(at(3 * k, 3, "P"), 5, "m"));
  auto d = run(script, 9);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].misc, "+ 2 copies: m");
  EXPECT_EQ(d[0].context[0], 6u);  // the next call resumes after the last

  FakeScript two;
  for (int k = 0; k < 2; ++k) two.add(with(at(3 * k, 3, "P"), 5));
  d = run(two, 9);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].misc, "+ 1 copy");
}

TEST(Finish, DifferentFramesAreReportedOneByOne) {
  FakeScript script;
  script.add(with(at(0, 3, "P"), 5));
  script.add(with(at(3, 3, "P"), 6));
  auto d = run(script, 9);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].obc, 5);
  EXPECT_EQ(d[0].misc, "no repeat");
  EXPECT_EQ(d[1].obc, 6);
  EXPECT_EQ(d[1].misc, "no repeat");
}

// Each row departs in one respect from a pair that would count as a copy. In the first, a start at
// 4 leaves burst 3 between the frames 0 .. 2 and 4 .. 6. In the others the frames touch, but the
// second brings a ditto, an alternative form or another remark. It must then come out as a
// decoding of its own.
TEST(Finish, CopyMustFollowDirectlyAndBePlain) {
  struct Case {
    const char* what;
    int start;  // of the second frame
    int dittos, altForm;
    std::string misc;
  } cases[] = {
      {"gap of a burst", 4, ft::kLeave, ft::kLeave, ""},
      {"dittos", 3, 1, ft::kLeave, ""},
      {"alternative form", 3, ft::kLeave, 1, ""},
      {"other remark", 3, ft::kLeave, ft::kLeave, "x"},
  };
  for (const Case& c : cases) {
    FakeScript script;
    script.add(with(at(0, 3, "P"), 5));
    Fake second = with(at(c.start, 3, "P"), 5, c.misc);
    second.dittos = c.dittos;
    second.altForm = c.altForm;
    script.add(second);
    auto d = run(script, 9);
    ASSERT_EQ(d.size(), 2u) << c.what;
    EXPECT_EQ(d[0].misc, "no repeat") << c.what;
  }
}

TEST(Finish, NoCopiesAfterALongGap) {
  // Frames of 3 bursts whose trailing gap is 250000 us.
  std::vector<int> d;
  // Same layout as in the copy test, three bursts per frame and back to back, so that only the
  // 250000 us off at the end of each frame can keep them apart.
  for (int k = 0; k < 3; ++k)
    d.insert(d.end(), {15000, 1000, 15000, 1000, 15000, 250000});
  FakeScript script;
  for (int k = 0; k < 3; ++k) script.add(with(at(3 * k, 3, "P"), 5));
  auto r = ft::runFake(d, 9, 0, script);
  ASSERT_EQ(r.size(), 3u);
  for (const auto& x : r) EXPECT_EQ(x.misc, "no repeat");
}

// The word is singular for one ditto, and a count of -1 reads as no repeat. The second frame
// follows directly with equal values, yet remains a separate decoding in every row, including the
// one with -1.
TEST(Finish, DittoSummaries) {
  const struct {
    int dittos;
    const char* misc;
  } cases[] = {{1, "+ 1 ditto: m"}, {3, "+ 3 dittos: m"}, {-1, "no repeat: m"}};
  for (const auto& c : cases) {
    FakeScript script;
    Fake f = with(at(0, 3, "P"), 5, "m");
    f.dittos = c.dittos;
    script.add(f);
    script.add(with(at(3, 3, "P"), 5, "m"));  // not a copy after dittos
    auto d = run(script, 9);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].misc, c.misc);
  }
}

TEST(Finish, DittosAndCopies) {
  // A copy, then a generic reading of the copy's frame that brings dittos
  // and is merged: two frames, two dittos.
  FakeScript script;
  script.add(with(at(0, 3, "P"), 5));
  script.add(with(at(3, 3, "P"), 5));
  // It starts on the same burst as the copy but is one burst longer, so it is another reading of
  // that frame. The ditto count must survive the merge without the frame being counted a third
  // time.
  Fake dup = at(3, 4, "Gap-x");
  dup.dittos = 2;
  script.add(dup);
  auto d = run(script, 9);
  ASSERT_EQ(d.size(), 1u);
  // With dittos in front, the copies are given in the plural even for one; the singular form
  // belongs to the summary that has copies alone.
  EXPECT_EQ(d[0].misc, "+ 2 dittos, 1 copies");
}

TEST(Finish, RepeatPartGivenMeansNoSummary) {
  FakeScript script;
  script.add(with(at(0, 3, "P"), 5, "m"));
  // Three bursts once and three repeated: with a repeat part in the input the remark comes back as
  // the test wrote it.
  auto d = ft::runFake(bursts(6), 3, 3, script);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].misc, "m");

  FakeScript option;
  option.add(with(at(0, 3, "P"), 5));
  // There is no repeat part here, so without the option the text would be "no repeat", as in
  // SingleFrameHasNoRepeat.
  d = ft::runFake(bursts(6), 6, 0, option, -3);  // device option only
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].misc, "");
}

struct Naming {
  const char* name;
  int frames;  // identical frames back to back
  int altForm;
  const char* suffix;
  const char* result;
};

// The rows pin the order of the additions: the 2 for repeated frames goes in before the suffix,
// giving NEC2-y1. NEC1 takes neither the 2 nor the suffix although its frame is repeated. For JVC
// it is the missing alternative form that adds text, for RCA and RCA-38 the one that is present.
TEST(Finish, NameAdjustments) {
  const Naming cases[] = {
      {"NEC", 2, 0, "-y1", "NEC2-y1"}, {"NEC", 1, 0, "-f16", "NEC-f16"},
      {"NEC", 1, 0, "", "NEC"},        {"NECx", 3, 0, "", "NECx2"},
      {"48-NEC", 2, 0, "", "48-NEC2"}, {"NEC1", 2, 0, "-y2", "NEC1"},
      {"JVC", 1, 0, "", "JVC{2}"},     {"JVC", 1, 1, "", "JVC"},
      {"RCA", 1, 1, "", "RCA(Old)"},   {"RCA-38", 1, 1, "", "RCA-38(Old)"},
      {"RCA", 1, 0, "", "RCA"},        {"Gap-32", 1, 0, "", "Gap-32"},
  };
  for (const Naming& c : cases) {
    FakeScript script;
    for (int k = 0; k < c.frames; ++k) {
      Fake f = with(at(3 * k, 3, c.name), 5);
      f.suffix = c.suffix;
      // Only the first frame may carry the flag. A later frame with an alternative form would not
      // count as a copy, and the frame count the row is about would be wrong.
      f.altForm = k == 0 ? c.altForm : 0;
      script.add(f);
    }
    auto d = run(script, 9);
    ASSERT_FALSE(d.empty()) << c.name;
    EXPECT_EQ(d[0].protocol, c.result) << c.name << " x" << c.frames;
  }
}

TEST(Finish, NecWithLongRepeatPartIsNec2) {
  FakeScript script;
  script.add(with(at(0, 3, "NEC"), 5));
  // The frame has 3 bursts. A repeat part of 7 bursts makes the name NEC2, while one of 6, exactly
  // two frames long, leaves it NEC. The last script has the 7 bursts again, but with a ditto the
  // name stays.
  auto d = ft::runFake(bursts(10), 3, 7, script);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "NEC2");
  EXPECT_EQ(d[0].misc, "");

  FakeScript six;
  six.add(with(at(0, 3, "NEC"), 5));
  d = ft::runFake(bursts(9), 3, 6, six);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "NEC");

  FakeScript dittos;
  Fake f = with(at(0, 3, "NEC"), 5);
  f.dittos = 1;
  dittos.add(f);
  d = ft::runFake(bursts(10), 3, 7, dittos);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].protocol, "NEC");
}

// The second frame has the same name, OBC and remark and follows directly, so it would be a copy
// if the error text did not end the work on the first decoding at once. The next call then reports
// it with its summary.
TEST(Finish, ErrorTextPassesTheDecodingOnUntouched) {
  FakeScript script;
  Fake bad = with(at(0, 3, "NEC"), 5, "m");
  bad.error = "bad parity";
  script.add(bad);
  script.add(with(at(3, 3, "NEC"), 5, "m"));
  auto d = run(script, 9);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].protocol, "NEC");  // no name adjustment
  EXPECT_EQ(d[0].misc, "m");        // no summary
  EXPECT_EQ(d[0].error, "bad parity");
  // The low byte is the index of the reporting test plus one; these fakes run as the gap test.
  EXPECT_EQ(d[0].context[1], (1u << 16) + 11);  // as the scan recorded it
  EXPECT_EQ(d[1].misc, "no repeat: m");
}

// Looking ahead runs the second test, which writes its error and values before the frame is turned
// down. The first decoding must come back without them, and the next call must find the second
// frame again.
TEST(Finish, LaterErrorStopsTheLookAhead) {
  FakeScript script;
  script.add(with(at(0, 3, "P"), 5));
  Fake bad = with(at(3, 3, "P"), 5);
  bad.error = "e";
  script.add(bad);
  auto d = run(script, 9);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].misc, "no repeat");
  EXPECT_EQ(d[0].error, "");
  EXPECT_EQ(d[1].error, "e");
  EXPECT_EQ(d[1].misc, "");
}

// The frames overlap, 0 .. 2 and 1 .. 3, so both readings are of one signal and give one decoding.
// Name, OBC and remark come from the named reading.
TEST(Finish, GapUpgrade) {
  FakeScript script;
  Fake generic = with(at(0, 3, "Gap-16"), 1, "generic");
  generic.altForm = 1;
  script.add(generic);
  Fake named = with(at(1, 3, "RCA"), 7, "named");
  // Written as 0 explicitly, so that the (Old) in the result can come only from the flag of the
  // generic reading.
  named.altForm = 0;
  script.add(named);
  auto d = run(script, 9, -1, -4);
  ASSERT_EQ(d.size(), 1u);
  // The named reading replaces the generic one; the first decoding's
  // alternative-form flag stays (RCA(Old)).
  EXPECT_EQ(d[0].protocol, "RCA(Old)");
  EXPECT_EQ(d[0].obc, 7);
  EXPECT_EQ(d[0].misc, "no repeat: named");
}

// A generic reading that starts with the named frame or one burst later is dropped although its
// OBC differs, and it does not count as a copy. Starting two bursts later, at burst 2, it is
// reported separately.
TEST(Finish, GapDuplicateIsMerged) {
  for (int start : {0, 1}) {
    FakeScript script;
    script.add(with(at(0, 3, "NEC"), 5));
    script.add(with(at(start, 4, "Gap-32"), 9));
    auto d = run(script, 9);
    ASSERT_EQ(d.size(), 1u) << start;
    EXPECT_EQ(d[0].protocol, "NEC");
    EXPECT_EQ(d[0].misc, "no repeat");
  }
  FakeScript far;
  far.add(with(at(0, 3, "NEC"), 5));
  far.add(with(at(2, 3, "Gap-32"), 9));
  EXPECT_EQ(vt::names(run(far, 9)),
            (std::vector<std::string>{"NEC", "Gap-32"}));
}

// Bursts 1 .. 3 lie inside the frame 0 .. 5, so the inner reading is swallowed whatever its OBC.
// The outside one covers 2 .. 6 and runs one burst past the end, which is enough to make it a
// decoding of its own.
TEST(Finish, NestedSolidtekReadingsAreMerged) {
  for (const char* name : {"S:22.AB", "Solidtek", "Solidtek-x"}) {
    FakeScript script;
    script.add(with(at(0, 6, "Solidtek16"), 5));
    script.add(with(at(1, 3, name), 9));
    auto d = run(script, 9);
    ASSERT_EQ(d.size(), 1u) << name;
    EXPECT_EQ(d[0].misc, "no repeat");
  }
  FakeScript outside;  // ends after the previous frame
  outside.add(with(at(0, 6, "Solidtek16"), 5));
  outside.add(with(at(2, 5, "Solidtek20"), 9));
  EXPECT_EQ(run(outside, 9).size(), 2u);
}

// Alternative form and remark both differ between the two frames, which for a plain protocol would
// rule out a copy. For this name the second frame is counted all the same, and neither remark is
// left in the text.
TEST(Finish, X10KeyUpFrameStaysCounted) {
  FakeScript script;
  Fake down = with(at(0, 3, "X10"), 5, "down");
  down.hex0 = 7;
  down.altForm = 1;
  down.frameKind = kKindLeadInOnce;
  script.add(down);
  Fake up = with(at(3, 3, "X10"), 5, "up");
  up.hex0 = 7;
  up.altForm = 0;
  script.add(up);
  ft::Call c;
  auto durations = bursts(9);
  ft::callFake(c, durations, 9, 0, script, -1, -9);
  EXPECT_STREQ(c.protocol, "X10");
  EXPECT_STREQ(c.misc, "+ 1 copy");  // the first remark was cleared
  EXPECT_EQ(c.context[8], (0u << 24) | (5u << 16) | 2u);
}

// The check value joins the reversed bits as 10 * 8 + 6 = 86. An "S:" name has to carry it as its
// second field, so 56 matches and 57 does not, and "S:2" is too short to hold one. The "XX" rows
// look for the complement at the start of the remark: 0xFF - 0x56 = 0xA9.
TEST(Finish, SolidtekCompanion) {
  // Device 5 and OBC 3: msb(5, 4) = 10, msb(3, 3) = 6, w8 = 86 = 0x56.
  const struct {
    const char* name;
    std::string misc;
    int device, obc;
    bool merged;
  } cases[] = {
      {"S:22.56.01", "", -1, -1, true},
      {"S:22.57.01", "", -1, -1, false},
      {"S:2", "", -1, -1, false},
      {"XX", "A9 x", -1, -1, true},
      {"XX", "A8", -1, -1, false},
      {"DirecTV", "", 0, 0, false},
      {"Blaupunkt{prefix}", "", -1, -1, false},
  };
  for (const auto& c : cases) {
    FakeScript script;
    Fake first = with(at(0, 3, "Solidtek16"), 3);
    first.device = 5;
    script.add(first);
    Fake next = with(at(3, 4, c.name), c.obc, c.misc);
    next.device = c.device;
    script.add(next);
    auto d = run(script, 9);
    EXPECT_EQ(d.size(), c.merged ? 1u : 2u) << c.name;
  }
  // Device 0 and sub-device 0 (Solidtek20): w8 = 0, t = "00".
  for (const char* name : {"DirecTV", "Blaupunkt{prefix}"}) {
    FakeScript script;
    // The OBC of 9 would make the check value nonzero if it entered it; for this name the
    // sub-device does instead.
    Fake first = with(at(0, 3, "Solidtek20"), 9);
    first.device = 0;
    first.subDevice = 0;
    script.add(first);
    Fake next = with(at(3, 4, name), 0);
    next.device = 0;
    script.add(next);
    EXPECT_EQ(run(script, 9).size(), 1u) << name;
  }
}

// The rows that merge have 80 followed by three bytes that are each 98 or E6, and text after them
// does no harm. A different first byte, a last byte of 97 or only three bytes leave the second
// frame as its own decoding.
TEST(Finish, SonyWithAsyncReadingIsMerged) {
  const struct {
    const char* misc;
    bool merged;
  } cases[] = {{"80 98 E6 98", true},
               {"80 E6 E6 E6 more", true},
               {"80 98 E6 97", false},
               {"81 98 E6 98", false},
               {"80 98 E6", false}};
  for (const auto& c : cases) {
    FakeScript script;
    script.add(with(at(0, 3, "Sony12"), 5));
    script.add(with(at(3, 3, "Async1"), ft::kLeave, c.misc));
    EXPECT_EQ(run(script, 9).size(), c.merged ? 1u : 2u) << c.misc;
  }
}

TEST(Finish, XmpCompanions) {
  // Marks the fake as an XMP reading through the member the finishing step looks at; the action
  // runs before the fake writes its outputs.
  auto xmp = [](Fake f) {
    f.action = [](FakeSignal& s) { s.xmpDecoded = 1; };
    return f;
  };
  FakeScript script;
  script.add(xmp(with(at(0, 3, "XMP"), 5)));
  script.add(with(at(0, 4, "Mitsubishi"), 9));  // same start: not counted
  auto d = run(script, 9);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].misc, "no repeat");

  // A second XMP frame right after the first, with a repeat part given.
  FakeScript second;
  second.add(xmp(with(at(0, 3, "XMP-1"), 5)));
  second.add(with(at(3, 3, "XMP-2"), 6));
  // Six bursts once and three repeated. Name and OBC of the second frame both differ, so it is no
  // ordinary copy, and the repeat part is what lets it be taken in under the first name.
  d = ft::runFake(bursts(9), 6, 3, second);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].protocol, "XMP-1");

  FakeScript once;  // without a repeat part the second frame is its own
  once.add(xmp(with(at(0, 3, "XMP-1"), 5)));
  once.add(with(at(3, 3, "XMP-2"), 6));
  EXPECT_EQ(run(once, 9).size(), 2u);
}

TEST(Finish, ExtraPartEndsTheSequence) {
  // Once 2 bursts, repeat 1 burst, extra 3 bursts: one once part of 7,
  // the extra part beginning at burst 4.
  FakeScript script;
  script.add(with(at(0, 2, "P"), 5));
  script.add(with(at(4, 2, "Q"), 6));
  std::vector<int> d = bursts(6);
  // The repeat burst is laid out twice, 2 + 2 * 1 = 4, so the frame of Q lies wholly in the extra
  // part and is not reported. Word 0 then has all 20 bits of the frame start set, and the
  // following call comes back empty.
  auto r = ft::runFake(d, 2, 1, script, -3);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].protocol, "P");
  EXPECT_EQ(r[0].context[0], 0xFFFFFu);
}

TEST(Finish, LeadInBurstBeforeACopy) {
  // The gap test took the burst in front of the copy's frame as lead-in.
  FakeScript script;
  script.add(with(at(0, 3, "P"), 5));
  // Burst 3 lies between the frames 0 .. 2 and 4 .. 6. Counted as the lead-in of the second, it
  // closes the distance, and the frame still follows directly.
  Fake copy = with(at(4, 3, "P"), 5);
  copy.lead = true;
  script.add(copy);
  auto d = run(script, 9);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].misc, "+ 1 copy");

  FakeScript other;  // the same frame from another test has no lead-in
  other.add(with(at(0, 3, "P"), 5));
  Fake notGap = with(at(4, 3, "P", 12), 5);
  notGap.lead = true;
  other.add(notGap);
  EXPECT_EQ(run(other, 9).size(), 2u);
}

TEST(Finish, ExtendedContextWords) {
  FakeScript script;
  Fake first = with(at(1, 3, "P"), 5);
  first.lead = true;
  first.pendingLevel = 1;
  first.pendingSpan = 9;
  first.frameKind = kKindLeadInOnce;
  script.add(first);
  script.add(with(at(4, 3, "P"), 5));  // a copy, 3 frame starts on
  ft::Call c;
  auto d = bursts(9);
  ft::callFake(c, d, 9, 0, script, -1, -9);
  EXPECT_STREQ(c.protocol, "P");
  // The input -9 that asked for the extra words must not be left standing as a result.
  EXPECT_EQ(c.subDevice, -1);
  // Bits 8 and up carry the requested preemption level 1, and the low byte is the gap test's index
  // plus one.
  const unsigned word1 = (1u << 16) | (1u << 8) | 11u;
  // Word 0: the copy's frame start; its span (9 - 3) moved to word 2 and
  // replaced by 2 - 9.
  EXPECT_EQ(c.context[0], (0xFF9u << 20) | 4u);
  EXPECT_EQ(c.context[1], word1);
  // Word 2: the first frame start less the lead-in burst.
  EXPECT_EQ(c.context[2], (6u << 20) | 0u);
  EXPECT_EQ(c.context[3], word1);
  EXPECT_EQ(c.context[4], (6u << 20) | 4u);  // the last counted frame
  EXPECT_EQ(c.context[5], word1);
  EXPECT_EQ(c.context[6], 0u);  // no carrier data
  EXPECT_EQ(c.context[7], 0u);
  EXPECT_EQ(c.context[8], (0u << 24) | (3u << 16) | 2u);
}

// The bits above the frame start hold 2 less the level in 12 bits: level 6 gives -4, which is
// 0xFFC. Level 2 stands for a call without the option, so -1 is passed and the bits stay 0. Words
// past those of the level must keep the zeros they had before the call.
TEST(Finish, ContextWordsByLevel) {
  const struct {
    int level;
    unsigned spanBits;
    int lastWord;
  } cases[] = {{2, 0, 1},     {3, 0xFFF, 2}, {4, 0xFFE, 3},
               {6, 0xFFC, 5}, {8, 0xFFA, 6}, {9, 0xFF9, 8}};
  for (const auto& k : cases) {
    FakeScript script;
    script.add(with(at(0, 3, "P"), 5));
    ft::Call c;
    for (auto& w : c.context) w = 0;
    // A marker in the word behind the highest one in use, to show a write past the end.
    c.context[9] = 0xABCD;  // never written
    auto d = bursts(6);
    ft::callFake(c, d, 6, 0, script, -1, k.level == 2 ? -1 : -k.level);
    EXPECT_EQ(c.context[0] >> 20, k.spanBits) << k.level;
    EXPECT_EQ(c.context[9], 0xABCDu);
    EXPECT_EQ(c.context[8], k.level == 9 ? (2u << 16) | 1u : 0u) << k.level;
    for (int w = k.lastWord + 1; w < 8; ++w) {
      EXPECT_EQ(c.context[w], 0u) << k.level << " word " << w;
    }
  }
}

// Words 2 and 3 must come from the snapshot, so the start is burst 1 and not 5, where the report
// was made. The low byte 6 is again the test index, 5, plus one.
TEST(Finish, OwnFrameCountDatesTheDecodingFromTheSnapshot) {
  // A test that counts its own frames: snapshot at the first frame of the
  // group (burst 1), report at the last (burst 5) with a count of 3.
  FakeScript script;
  Fake group = with(at(5, 2, "Sejin-1-38"), 5);
  group.test = 5;
  group.action = [](FakeSignal& s) {
    s.zContext[0] = 1;
    s.zContext[1] = (1 << 16) | 6;
    s.nFrames = 2;
  };
  script.add(group);
  ft::Call c;
  auto d = bursts(9);
  ft::callFake(c, d, 9, 0, script, -1, -4);
  EXPECT_STREQ(c.misc, "+ 2 copies");
  EXPECT_EQ(c.context[2] & 0xFFFFF, 1u);
  EXPECT_EQ(c.context[3], (1u << 16) | 6u);
}

}  // namespace
