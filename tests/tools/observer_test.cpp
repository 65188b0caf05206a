// SPDX-License-Identifier: GPL-2.0-or-later
// The observer of an export is handed the very calls the format's writer
// gets, with the model the driver built from the LIRC library's rendering.
#include <gtest/gtest.h>
#include <lirc/config_file.h>

#include <cstdio>

#include "lirc_adapter.h"
#include "settings.h"
#include "tool_test_support.h"
#include "xml_export.h"

namespace {

// Loads an example remote with the LIRC library, exports it with a second writer attached, and
// checks the calls that writer received against the expected order and the document on disk.
// Recorder turns the calls into short texts in one list, so that order can be checked across the
// different kinds of call, and keeps a copy of each code for the checks on its decodings. The
// export's input and output settings are globals, set before the call and put back after it.
struct Recorder : tavrel::Writer {
  std::vector<std::string> calls;
  std::vector<tavrel::CodeInfo> codes;
  void begin_file(const tavrel::FileInfo& f) override {
    calls.push_back("file " + f.configfile);
  }
  void begin_remote(const tavrel::RemoteInfo& r) override {
    calls.push_back("remote " + r.name + " " + r.type + " " +
                    std::to_string(r.freq));
  }
  void code(const tavrel::CodeInfo& c) override {
    calls.push_back("code " + c.name);
    codes.push_back(c);
  }
  void end_remote() override { calls.push_back("end remote"); }
  void end_file() override { calls.push_back("end file"); }
};

}  // namespace

TEST(Observer, SeesTheSameConversion) {
  std::string conf = tt::example("rc5-amp.lircd.conf");
  std::FILE* f = std::fopen(conf.c_str(), "r");
  ASSERT_NE(f, nullptr);
  tavrel::LoadResult loaded = tavrel::lirc_load(f, conf.c_str());
  std::fclose(f);
  ASSERT_NE(loaded.remotes, nullptr);
  tt::TempDir dir;
  tavrel::remotes = loaded.remotes;
  tavrel::configfile = conf;
  tavrel::outputfilename = dir / "out.xml";
  tavrel::announce_success = false;
  Recorder seen;
  testing::internal::CaptureStderr();
  tavrel::xml_export(Vespin, &seen);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // not announced
  // Cleared before free_config below, so that the global does not go on pointing at the freed
  // list.
  tavrel::remotes = nullptr;
  tavrel::announce_success = true;
  tavrel::outputfilename.reset();
  free_config(loaded.remotes);

  // The fixed positions below, calls[2] and size() - 2 among them, need a list at least this long;
  // ASSERT stops the test before they are used.
  ASSERT_GE(seen.calls.size(), 4u);
  EXPECT_EQ(seen.calls.front(), "file " + conf);
  EXPECT_EQ(seen.calls[1], "remote Corvin_AR-60 RC5 36000");
  EXPECT_EQ(seen.calls[2], "code KEY_POWER");
  EXPECT_EQ(seen.calls[seen.calls.size() - 2], "end remote");
  EXPECT_EQ(seen.calls.back(), "end file");
  const tavrel::CodeInfo& power = seen.codes.front();
  EXPECT_TRUE(power.rendered);
  EXPECT_EQ(power.freq, 36000);
  ASSERT_FALSE(power.decodings.empty());
  EXPECT_EQ(power.decodings[0].protocol, "RC5");
  EXPECT_EQ(power.decodings[0].device, 16);
  EXPECT_EQ(power.decodings[0].obc, 12);
  // The document written holds the same codes.
  std::string doc = tt::read_file(dir / "out.xml");
  size_t elements = 0;
  // The newline and four spaces match an element at that indentation; stepping at by one keeps
  // find from returning the same match again.
  for (size_t at = 0; (at = doc.find("\n    <code ", at)) != std::string::npos;
       ++at)
    ++elements;
  EXPECT_EQ(elements, seen.codes.size());
}
