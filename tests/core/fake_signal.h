// SPDX-License-Identifier: GPL-2.0-or-later
// A Signal whose dispatch table runs scripted fake tests, so that the frame
// scan and the finishing step can be tested without real protocol tests.
//
//   FakeScript script;
//   script.add(ft::at(0, 2, "One"));
//   auto d = ft::runFake(durations, 2, 0, script);
#ifndef TESTS_CORE_FAKE_SIGNAL_H
#define TESTS_CORE_FAKE_SIGNAL_H

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/registry.h"
#include "core/signal.h"
#include "support/signal_builder.h"

namespace ft {

using namespace vespin;

constexpr int kGap = kTestGap;  // position of tryGap in the dispatch table
constexpr int kLeave = -99999;  // a Fake field that is not written

class FakeSignal;

// One scripted reading: when the test at index `test` runs on the frame of
// `length` bursts starting at burst `start`, it writes this decoding.
struct Fake {
  int start = 0;
  int length = 2;
  int test = kGap;
  // Outputs and members the test writes; kLeave / empty: not written. An
  // empty name makes the test decline after writing the rest.
  std::string name;
  int device = kLeave, subDevice = kLeave, obc = kLeave, hex0 = kLeave;
  std::string misc, error;
  int dittos = kLeave;     // nDittos
  int altForm = kLeave;    // altForm
  std::optional<FrameKind> frameKind;  // out.frameKind
  bool lead = false;       // pLead1 = the burst in front of the frame
  std::string suffix;      // pSuffix after the test
  int absorb = 0;          // bursts absorbed behind the frame (ditto style)
  int pendingLevel = 0, pendingSpan = 0;
  int declineAbove = 99;  // declines when nPreemptLevel is above this
  std::function<void(FakeSignal&)> action;  // runs first when matched
};

// A reading of `name` by test `test` at frame (start, length).
inline Fake at(int start, int length, const std::string& name,
               int test = kGap) {
  Fake f;
  f.start = start;
  f.length = length;
  f.name = name;
  f.test = test;
  return f;
}

// What a fake test saw when it ran.
struct Visit {
  int start, length, test, preemptLevel, preemptSpan;
};

struct FakeScript {
  std::vector<Fake> fakes;
  std::vector<Visit> visits;  // every test call, in order
  bool logVisits = true;
  std::function<void(FakeSignal&)> everyCall;  // runs on every test call
  FakeScript& add(Fake f) {
    fakes.push_back(std::move(f));
    return *this;
  }
};

class FakeSignal : public Signal {
 public:
  FakeSignal(FakeScript& script, unsigned* context, int* bursts, int freq,
             int single, int repeat, char* protocol, int* device,
             int* subDevice, int* obc, int* hex, char* misc, char* error)
      : Signal(context, bursts, freq, single, repeat, protocol, device,
               subDevice, obc, hex, misc, error),
        script_(script) {
    pFuncs = table();
  }

  int frameStart() const { return static_cast<int>(pFrame - pDuration) / 2; }

  void fake() {
    const int start = frameStart();
    const int test = static_cast<int>(nDecoder);
    if (script_.logVisits)
      script_.visits.push_back(
          {start, nFrameL, test, nPreemptLevel, nPreemptSpan});
    if (script_.everyCall) script_.everyCall(*this);
    for (const Fake& f : script_.fakes) {
      if (f.start != start || f.length != nFrameL || f.test != test) continue;
      if (nPreemptLevel > f.declineAbove) continue;
      if (f.action) f.action(*this);
      apply(f);
      return;
    }
  }

  static const TestFn* table() {
    static TestFn t[kTests];
    for (auto& f : t) f = static_cast<TestFn>(&FakeSignal::fake);
    return t;
  }

 private:
  void apply(const Fake& f) {
    // The gap test sets its lead-in candidate on every run.
    if (f.test == kGap) pLead1 = nullptr;
    if (f.lead) pLead1 = pFrame - 2;
    if (!f.suffix.empty()) pSuffix = f.suffix.c_str();
    if (f.pendingLevel != 0)
      out.requestPreemption(f.pendingLevel, f.pendingSpan);
    if (f.absorb != 0) {
      pFrameEnd += 2 * f.absorb;
      nFrameL += f.absorb;
    }
    auto set = [](int& to, int value) {
      if (value != kLeave) to = value;
    };
    set(nDittos, f.dittos);
    set(altForm, f.altForm);
    if (f.frameKind) out.frameKind = *f.frameKind;
    set(*pDevice, f.device);
    set(*pSubDevice, f.subDevice);
    set(*pOBC, f.obc);
    set(pHex[0], f.hex0);
    if (!f.misc.empty()) out.misc.set(f.misc.c_str());
    if (!f.error.empty()) out.error.set(f.error.c_str());
    out.name.set(f.name.c_str());
  }

  FakeScript& script_;
};

// Caller-side storage for one call, as the export keeps it.
struct Call {
  unsigned context[16] = {};
  char protocol[256] = {}, misc[256] = {}, error[256] = {};
  int device = -1, subDevice = -1, obc = -1, hex[4] = {-1, -1, -1, -1};
};

inline vt::Decoding result(const Call& c) {
  vt::Decoding d;
  d.protocol = c.protocol;
  d.device = c.device;
  d.subDevice = c.subDevice;
  d.obc = c.obc;
  for (int k = 0; k < 4; ++k) d.hex[k] = c.hex[k];
  d.misc = c.misc;
  d.error = c.error;
  d.context[0] = c.context[0];
  d.context[1] = c.context[1];
  return d;
}

// One finishing step on a fresh FakeSignal, like one Vespin call.
inline void callFake(Call& c, std::vector<int>& durations, int single,
                     int repeat, FakeScript& script, int device = -1,
                     int subDevice = -1, int freq = 38000) {
  c.protocol[0] = c.misc[0] = c.error[0] = 0;
  c.device = device;
  c.subDevice = subDevice;
  FakeSignal s(script, c.context, durations.data(), freq, single, repeat,
               c.protocol, &c.device, &c.subDevice, &c.obc, c.hex, c.misc,
               c.error);
  s.nextDecoding();
}

// Calls like the export does until an empty name (at most maxCalls).
inline std::vector<vt::Decoding> runFake(std::vector<int> durations, int single,
                                         int repeat, FakeScript& script,
                                         int device = -1, int subDevice = -1,
                                         int maxCalls = 10) {
  std::vector<vt::Decoding> out;
  Call c;
  for (int n = 0; n < maxCalls; ++n) {
    callFake(c, durations, single, repeat, script, device, subDevice);
    if (c.protocol[0] == 0) break;
    out.push_back(result(c));
  }
  return out;
}

// Bursts whose ons exceed 14000 us: every one of them can start a frame.
inline std::vector<int> startEverywhere(int bursts) {
  std::vector<int> d;
  for (int k = 0; k < bursts; ++k) {
    d.push_back(15000 + 10 * k);
    d.push_back(1000);
  }
  return d;
}

}  // namespace ft

#endif  // TESTS_CORE_FAKE_SIGNAL_H
