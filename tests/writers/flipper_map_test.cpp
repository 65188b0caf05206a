// Flipper mapping: which rendered codes become parsed signals, with which
// protocol, address and command, and the tolerances that decide it.
#include "flipper_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "writers/flipper_cases.h"

namespace {

using tavrel::CodeInfo;
using tavrel::Decoding;
using namespace tavrel::flipper;

// Serves only as the message of a failed expectation. Every outcome other than kParsed reads the
// same, because the parsed fields are printed only for a parsed code. NEC with address 4 and
// command 8 reads "NEC 4 8", in hexadecimal.
std::string describe(const FlipperCode& c) {
  if (c.outcome != Outcome::kParsed) return "not parsed";
  char text[64];
  std::snprintf(text, sizeof text, "%s %X %X", protocol_name(c.parsed.protocol),
                c.parsed.address, c.parsed.command);
  return text;
}

TEST(FlipperMap, RenderedCodesMapByTheirFrameBytes) {
  for (const ft::RenderedCase& c : ft::renderedCases()) {
    SCOPED_TRACE(c.label);
    CodeInfo code = ft::renderedCode("KEY", c.durations, c.freq);
    // Guards the index below. An ASSERT ends the whole test, so the cases after a failing one are
    // not run.
    ASSERT_FALSE(code.decodings.empty());
    EXPECT_EQ(code.decodings[0].protocol, c.decoded);
    const FlipperCode m = map_code(code);
    // An empty protocol in the table marks a code that must stay raw, so its address and command
    // are not looked at.
    if (std::string(c.protocol).empty()) {
      EXPECT_EQ(m.outcome, Outcome::kRaw) << describe(m);
      continue;
    }
    ASSERT_EQ(m.outcome, Outcome::kParsed);
    EXPECT_STREQ(protocol_name(m.parsed.protocol), c.protocol);
    EXPECT_EQ(m.parsed.address, c.address) << std::hex << m.parsed.address;
    EXPECT_EQ(m.parsed.command, c.command) << std::hex << m.parsed.command;
  }
}

// A rendered code whose only decoding is the given one.
CodeInfo handMade(const std::vector<int>& durations, int freq,
                  const Decoding& d) {
  // The rendered flag has to be set, since map_code answers kNotRendered without it. The durations
  // should include the final gap, which withGap adds.
  CodeInfo c;
  c.name = "KEY";
  c.rendered = true;
  c.durations = durations;
  c.freq = freq;
  c.decodings = {d};
  return c;
}

// In the NEC rows below, hex0 is the complement of the command with its bits reversed: 8 is 0x08,
// reversed 0x10, complemented 0xEF. Likewise 2 gives 0x40 and then 0xBF.
Decoding decoding(const char* protocol, int device, int sub, int obc,
                  int hex0 = -1, const char* misc = "") {
  Decoding d;
  d.protocol = protocol;
  d.device = device;
  d.subdevice = sub;
  d.obc = obc;
  d.hex[0] = hex0;
  d.misc = misc;
  return d;
}

// A nominal frame stops at its last mark, so the gap makes the count even. The default of 40000 is
// far above 5625, the longest the 4500 space of a NEC lead-in may last.
std::vector<int> withGap(std::vector<int> frame, int gap = 40000) {
  frame.push_back(gap);
  return frame;
}

TEST(FlipperMap, KaseikyoParityNibbleMustHold) {
  // A Denon-K decoding over a frame whose byte 2 low nibble is not the
  // maker code's parity: the nominal frame differs, so raw.
  std::vector<int> good = nominal_frame({Protocol::kKaseikyo, 0x325421, 0x2A5});
  // The address 0x325421 holds maker code 0x3254, then 2 and 1, the device and sub-device given
  // below. The parity is 3 ^ 2 ^ 5 ^ 4 = 0, so bit 0 of byte 2 is a short space of 432, at index
  // 35.
  std::vector<int> bad = good;
  // Byte 2 starts after the lead-in and 16 bits: make its bit 0 a 1.
  bad[2 + 2 * 16 + 1] = 1296;
  // Both calls use this same decoding, so only the changed space can turn the outcome to raw: 1296
  // is 864 away from 432, where 200 is allowed.
  const Decoding denon = decoding("Denon-K", 2, 1, 0x2A5);
  EXPECT_EQ(map_code(handMade(withGap(good), 38000, denon)).outcome,
            Outcome::kParsed);
  EXPECT_EQ(map_code(handMade(withGap(bad), 38000, denon)).outcome,
            Outcome::kRaw);
  // Panasonic's device is byte 2 whole: a low nibble other than the parity
  // (0 for maker code 0x2002) gives no candidate.
  EXPECT_FALSE(
      candidates(decoding("Panasonic", 0x80, 0x3D, 0x41), good, 37000).empty());
  // Here the low nibble is 1. Both calls pass the Denon frame, yet 0x80 gives a candidate, so
  // candidates leaves the full comparison of durations to a later step.
  EXPECT_TRUE(
      candidates(decoding("Panasonic", 0x81, 0x3D, 0x41), good, 37000).empty());
}

TEST(FlipperMap, NamesAloneGiveNoCandidate) {
  const std::vector<int> lead = {9000, 4500, 560};
  struct Case {
    Decoding d;
    bool mapped;
  } cases[] = {
      {decoding("NEC", 4, -1, 8, 0xEF), true},
      {decoding("NEC2-y1", 4, -1, 8, 0xEF), true},
      {decoding("NECx1-f16", 7, 7, 2, 0xBF), true},
      {decoding("NECx", 7, 8, 2, 0xBF), false},  // address not repeated
      {decoding("NECx", 7, 7, 2, 0x11), false},  // command not complemented
      {decoding("48-NEC", 4, 5, 8, 0xEF), false},
      {decoding("NECy", 4, -1, 8, 0xEF), false},
      {decoding("RC5x", 5, 0x15, 0x2D), false},  // 20 bits: never RC5X
      {decoding("RC5-7F", 5, -1, 0x2D), false},
      {decoding("RC5", 32, -1, 0x2D), false},  // device beyond 5 bits
      {decoding("RC6-6-20", 5, -1, 0x2D), false},
      {decoding("Sony8", -1, -1, 0x2D), false},
      {decoding("Sony20", 5, -1, 0x2D), false},  // no extension byte
      {decoding("RCA-38(Old)", 5, -1, 0x2D), false},
      {decoding("Aiwa", 5, 32, 0x2D), false},  // sub-device beyond 5 bits
      {decoding("Apple", 0xEE, 0x87, 5, 0x2D), false},  // no pairing id
      {decoding("Tivo unit=16", 0x85, 0x30, 0x10, 0), false},
      {decoding("Denon-K", 16, 1, 0x2A5), false},  // genre beyond 4 bits
      {decoding("??Kaseikyo-84.50", 2, 1, 0x2A), false},
  };
  // Calling candidates directly tests the rules on names and fields alone. Through map_code, a
  // rejected name and a frame that does not match would both end as raw.
  for (const Case& c : cases)
    EXPECT_EQ(candidates(c.d, lead, 38000).empty(), !c.mapped) << c.d.protocol;
}

// A first decoding that does not fit must not end the search. Sony12 is not ruled out by its
// carrier, as 38000 is within 10 % of 40000, but its 2400 lead-in mark is far from the 9000
// rendered.
TEST(FlipperMap, LaterDecodingMayMatchTheFirstFrame) {
  std::vector<int> frame = nominal_frame({Protocol::kNec, 4, 8});
  CodeInfo code =
      handMade(withGap(frame), 38000, decoding("Sony12", 1, -1, 0x15));
  code.decodings.push_back(decoding("NEC", 4, -1, 8, 0xEF));
  const FlipperCode m = map_code(code);
  ASSERT_EQ(m.outcome, Outcome::kParsed);
  EXPECT_EQ(m.parsed, (ParsedSignal{Protocol::kNec, 4, 8}));
}

// The allowance is the larger of 200 us and a quarter of the nominal duration, and the limits
// themselves still match. For 4500 it is 1125, giving 3375 to 5625.
TEST(FlipperMap, DurationToleranceBoundaries) {
  struct Case {
    int nominal, rendered;
    bool matches;
  } cases[] = {
      // 200 us is wider than a quarter of 560.
      {560, 760, true},
      {560, 761, false},
      {560, 360, true},
      {560, 359, false},
      // A quarter of 4500 is wider than 200 us.
      {4500, 5625, true},
      {4500, 5626, false},
      {4500, 3375, true},
      {4500, 3374, false},
      // Both rules give 200 at 800.
      {800, 1000, true},
      {800, 1001, false},
  };
  // The order of arguments matters, because the quarter is taken from the nominal value. Swapped,
  // 5626 would allow 1406 and wrongly accept 4500.
  for (const Case& c : cases)
    EXPECT_EQ(duration_matches(c.rendered, c.nominal), c.matches)
        << c.nominal << " " << c.rendered;
}

// The allowance is 10 % of the nominal carrier, limits included: 3800 for 38000. A rendered 0
// counts as 38000, which lies within both 36000 to 44000 and 32400 to 39600.
TEST(FlipperMap, CarrierToleranceBoundaries) {
  struct Case {
    int rendered, nominal;
    bool matches;
  } cases[] = {
      {41800, 38000, true},  {41801, 38000, false}, {34200, 38000, true},
      {34199, 38000, false}, {0, 38000, true},  // LIRC's default carrier
      {0, 40000, true},      {0, 36000, true},      {56000, 38000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(carrier_matches(c.rendered, c.nominal), c.matches)
        << c.rendered << " " << c.nominal;
}

TEST(FlipperMap, FrameEndsAtTheEndOrALongGap) {
  const std::vector<int> nominal = {9000, 4500, 560};
  // The longest frame space (4500) may be up to 5625: a gap must be more.
  EXPECT_TRUE(frame_matches(nominal, {9000, 4500, 560}));
  EXPECT_TRUE(frame_matches(nominal, {9000, 4500, 560, 5626, 9000, 2250}));
  // At 5625 the space could still belong to the frame, so the frame has not ended and more
  // durations follow than the nominal ones.
  EXPECT_FALSE(frame_matches(nominal, {9000, 4500, 560, 5625, 9000}));
  EXPECT_FALSE(frame_matches(nominal, {9000, 4500}));
  // An empty nominal frame must match nothing; otherwise it would agree with any code, having no
  // duration to differ.
  EXPECT_FALSE(frame_matches({}, {9000, 4500}));
}

TEST(FlipperMap, EveryFrameDurationIsChecked) {
  const std::vector<int> frame = nominal_frame({Protocol::kNec, 4, 8});
  const Decoding nec = decoding("NEC", 4, -1, 8, 0xEF);
  for (size_t k = 0; k < frame.size(); ++k) {
    SCOPED_TRACE(k);
    // Repeats the rule of duration_matches. For 1690 the division gives 422, and the 423 used for
    // the outside value is also beyond the exact 422.5, so rounding does not affect the result.
    const int tolerance = std::max(frame[k] / 4, 200);
    std::vector<int> inside = frame, outside = frame;
    inside[k] += tolerance;
    outside[k] += tolerance + 1;
    EXPECT_EQ(map_code(handMade(withGap(inside), 38000, nec)).outcome,
              Outcome::kParsed);
    EXPECT_EQ(map_code(handMade(withGap(outside), 38000, nec)).outcome,
              Outcome::kRaw);
  }
  // The final gap may be anything long.
  EXPECT_EQ(map_code(handMade(withGap(frame, 1000000), 38000, nec)).outcome,
            Outcome::kParsed);
  // The carrier, 10 % from 38 kHz.
  EXPECT_EQ(map_code(handMade(withGap(frame), 41800, nec)).outcome,
            Outcome::kParsed);
  // The durations are exact here, so the carrier alone is enough to make the code raw.
  EXPECT_EQ(map_code(handMade(withGap(frame), 41801, nec)).outcome,
            Outcome::kRaw);
}

TEST(FlipperMap, WhatFollowsTheFirstFrameIsNotCompared) {
  std::vector<int> frame = nominal_frame({Protocol::kNec, 4, 8});
  std::vector<int> durations = withGap(frame);
  // Far more durations than a raw signal may have, none compared.
  for (int k = 0; k < 600; ++k) durations.insert(durations.end(), {300, 900});
  const FlipperCode m =
      map_code(handMade(durations, 38000, decoding("NEC", 4, -1, 8, 0xEF)));
  // The code has 67 frame durations, the gap and 1200 more. Checking the raw limit before trying
  // the decodings would give kTooLong instead.
  EXPECT_EQ(m.outcome, Outcome::kParsed);
}

// A duty cycle from 1 to 100 is a percentage and becomes a fraction; 0, negative values and those
// above 100 fall back to 0.33.
TEST(FlipperMap, RawKeepsCarrierAndDutyCycle) {
  CodeInfo code = handMade({500, 500, 1000, 20000}, 0, {});
  // handMade always stores one decoding, here a blank one, so it is removed to leave nothing to
  // map.
  code.decodings.clear();
  struct Case {
    int freq, duty;
    int frequency;
    double fraction;
  } cases[] = {
      {0, 0, 38000, 0.33},       {36000, 50, 36000, 0.5},
      {455000, 1, 455000, 0.01}, {38000, 100, 38000, 1.0},
      {38000, 101, 38000, 0.33}, {38000, -5, 38000, 0.33},
  };
  for (const Case& c : cases) {
    code.freq = c.freq;
    code.duty_cycle = c.duty;
    const FlipperCode m = map_code(code);
    EXPECT_EQ(m.outcome, Outcome::kRaw);
    EXPECT_EQ(m.frequency, c.frequency);
    EXPECT_DOUBLE_EQ(m.duty_cycle, c.fraction) << c.duty;
  }
}

TEST(FlipperMap, CarrierIsTheCodesElseTheRemotesElse38kHz) {
  // SIRC has a nominal carrier of 40000 and accepts 36000 to 44000, so the outcome shows which
  // carrier was used: 38000 and 40000 pass, 56000 does not.
  std::vector<int> frame = nominal_frame({Protocol::kSirc, 1, 0x15});
  CodeInfo code =
      handMade(withGap(frame, 20000), 0, decoding("Sony12", 1, -1, 0x15));
  EXPECT_EQ(map_code(code).outcome, Outcome::kParsed);  // 38 kHz
  EXPECT_EQ(map_code(code, 40000).outcome, Outcome::kParsed);
  EXPECT_EQ(map_code(code, 56000).outcome, Outcome::kRaw);
  code.freq = 40000;
  EXPECT_EQ(map_code(code, 56000).outcome, Outcome::kParsed);
  // Without decodings the code is raw, and its frequency shows the chosen carrier directly.
  code.decodings.clear();
  EXPECT_EQ(map_code(code, 56000).frequency, 40000);
  code.freq = 0;
  EXPECT_EQ(map_code(code, 56000).frequency, 56000);
  EXPECT_EQ(map_code(code).frequency, 38000);
}

TEST(FlipperMap, HostileDecodingValuesAreSafe) {
  // Every number a decoding may carry, at and beyond the field widths; run
  // under the sanitizers this also proves no shift or sign goes wrong.
  const char* names[] = {"NEC",    "NECx",  "Pioneer",   "Tivo unit=5",
                         "Apple",  "Aiwa",  "Panasonic", "Denon-K",
                         "RC5",    "RC6",   "Sony12",    "Sony15",
                         "Sony20", "RCA-38"};
  // Most values sit in pairs around a width: 15 and 16 for 4 bits, 63 and 64 for 6, 255 and 256
  // for 8. With 14 names and three nested loops over 13 values this makes 30758 decodings.
  const int values[] = {INT_MIN, -1,  0,   15,   16,   63,     64,
                        127,     255, 256, 4095, 4096, INT_MAX};
  const std::vector<int> lead = {8500, 4250, 560};
  for (const char* name : names)
    for (int a : values)
      for (int b : values)
        for (int c : values) {
          // The pairing id of 999 does not fit in a byte. A decoding without candidates passes
          // with no expectation run; any candidate must have fields from which a frame can be
          // built.
          Decoding d = decoding(name, a, b, c, c, "PairID=999");
          for (const ParsedSignal& s : candidates(d, lead, 40000))
            EXPECT_FALSE(nominal_frame(s).empty()) << name;
        }
}

TEST(FlipperMap, CodesAFlipperCannotTakeAreLeftOut) {
  CodeInfo code = handMade({}, 38000, {});
  code.decodings.clear();
  code.durations.assign(kMaxRawDurations, 500);
  EXPECT_EQ(map_code(code).outcome, Outcome::kRaw);
  code.durations.push_back(500);
  EXPECT_EQ(map_code(code).outcome, Outcome::kTooLong);

  // Short again, so that only the carrier decides the cases below. Both range limits are accepted,
  // and -1 is refused rather than replaced by a default as 0 is.
  code.durations = {500, 500, 1000, 20000};
  struct Case {
    int freq;
    Outcome outcome;
  } cases[] = {
      {10000, Outcome::kRaw},
      {9999, Outcome::kCarrierOutOfRange},
      {1000000, Outcome::kRaw},
      {1000001, Outcome::kCarrierOutOfRange},
      {-1, Outcome::kCarrierOutOfRange},
  };
  for (const Case& c : cases) {
    code.freq = c.freq;
    EXPECT_EQ(map_code(code).outcome, c.outcome) << c.freq;
  }
  // The carrier is still -1 from the last case, so this also shows that kNotRendered takes
  // precedence over kCarrierOutOfRange.
  code.rendered = false;
  EXPECT_EQ(map_code(code).outcome, Outcome::kNotRendered);
}

}  // namespace
