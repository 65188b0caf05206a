// SPDX-License-Identifier: GPL-2.0-or-later
#include "lirc_adapter.h"

#include <gtest/gtest.h>
#include <lirc/config_file.h>
#include <lirc/ir_remote_types.h>
#include <lirc/lirc_log.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tool_test_support.h"

using tavrel::lirc_level_for;
using tavrel::lirc_message_shown;
using tavrel::parse_lirc_log_line;

TEST(LircLog, LineWithPrefix) {
  int prio = -1;
  std::string_view text;
  ASSERT_TRUE(parse_lirc_log_line(
      "Dec 20 02:36:51.643031 vm tavrel: Error: error in configfile line 3:",
      "tavrel", &prio, &text));
  EXPECT_EQ(prio, LIRC_ERROR);
  EXPECT_EQ(text, "error in configfile line 3:");

  ASSERT_TRUE(parse_lirc_log_line(
      "Dec  5 12:00:00.000001 host.example tavrel: Trace2: adding to "
      "transmit buffer: 560",
      "tavrel", &prio, &text));
  EXPECT_EQ(prio, LIRC_TRACE2);
  EXPECT_EQ(text, "adding to transmit buffer: 560");

  // A message text that itself holds ": " keeps it.
  ASSERT_TRUE(parse_lirc_log_line(
      "Dec 20 02:36:51.643039 vm tavrel: Info: Using remote: X.", "tavrel",
      &prio, &text));
  EXPECT_EQ(prio, LIRC_INFO);
  EXPECT_EQ(text, "Using remote: X.");
}

TEST(LircLog, LinesWithoutPrefixAreContinuations) {
  int prio = -1;
  std::string_view text;
  for (const char* line :
       {"", "plain text", "Dec 20 02:36:51 vm tavrel: Error: x",
        "Dec 20 02:36:51.643039 vm other: Error: x",
        "Dec 20 02:36:51.643039 vm"})
    EXPECT_FALSE(parse_lirc_log_line(line, "tavrel", &prio, &text)) << line;
}

TEST(LircLog, LinesAreTheLibrarysOwn) {
  // The lines kept of the library's messages are those its own log writes
  // into a file, but for the date and microseconds they begin with: every
  // priority's name (and that of one it does not know), texts with colons,
  // newlines or none at all.
  const std::vector<std::pair<int, std::string>> messages = {
      {LIRC_ERROR, "error in configfile line 3:"},
      {LIRC_WARNING, "a text: with a colon"},
      {LIRC_NOTICE, "two\nlines"},
      {LIRC_INFO, ""},
      {LIRC_DEBUG, "ends with a newline\n"},
      {LIRC_TRACE, "t"},
      {LIRC_TRACE1, "t1"},
      {LIRC_TRACE2, "adding to transmit buffer: 560"},
      {LIRC_NOLOG, "below the levels"},
      {LIRC_ERROR - 1, "below the errors"},
      {LIRC_TRACE2 + 1, "above the levels"},
  };
  tt::TempDir dir;
  std::vector<std::string> args = {dir / "log"};
  for (const auto& [prio, text] : messages) {
    args.push_back(std::to_string(prio));
    args.push_back(text);
  }
  tt::RunOptions opts;
  opts.env["R"] = std::string(LIRC_LOG_REFERENCE_BIN);
  tt::Run run = tt::shell("exec \"$R\" \"$@\"", args, opts);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string reference = tt::read_file(dir / "log");

  constexpr size_t kStamp = 22;  // "Dec 20 02:36:51.643031"
  size_t at = 0;
  for (const auto& [prio, text] : messages) {
    std::string line = tavrel::lirc_log_line(prio, text);
    ASSERT_LE(at + line.size(), reference.size()) << text;
    std::string library = reference.substr(at, line.size());
    EXPECT_EQ(library.substr(kStamp), line.substr(kStamp)) << text;
    int got_prio = -1, line_prio = -2;
    std::string_view got_text, line_text;
    std::string first = library.substr(0, library.find('\n'));
    std::string mine = line.substr(0, line.find('\n'));
    ASSERT_TRUE(parse_lirc_log_line(first, "tavrel", &got_prio, &got_text));
    ASSERT_TRUE(parse_lirc_log_line(mine, "tavrel", &line_prio, &line_text));
    EXPECT_EQ(got_prio, line_prio) << text;
    at += line.size();
  }
  EXPECT_EQ(at, reference.size());
}

TEST(LircLog, LevelsFollowTheDebugLevel) {
  EXPECT_EQ(lirc_level_for(0), LIRC_ERROR);  // generated, never shown
  EXPECT_EQ(lirc_level_for(1), LIRC_TRACE);
  EXPECT_EQ(lirc_level_for(2), LIRC_TRACE1);
  EXPECT_EQ(lirc_level_for(3), LIRC_TRACE2);
  EXPECT_EQ(lirc_level_for(1000000), LIRC_TRACE2);
  EXPECT_EQ(lirc_level_for(-1), LIRC_DEBUG);

  EXPECT_FALSE(lirc_message_shown(LIRC_ERROR, 0));
  EXPECT_TRUE(lirc_message_shown(LIRC_ERROR, 1));
  EXPECT_TRUE(lirc_message_shown(LIRC_ERROR, -5));
  EXPECT_TRUE(lirc_message_shown(LIRC_DEBUG, 1));
  EXPECT_TRUE(lirc_message_shown(LIRC_TRACE, 1));
  EXPECT_FALSE(lirc_message_shown(LIRC_TRACE1, 1));
  EXPECT_FALSE(lirc_message_shown(LIRC_TRACE2, 2));
  EXPECT_TRUE(lirc_message_shown(LIRC_TRACE2, 3));
}

namespace {

// The remotes of a configuration file, freed at the end of scope.
struct Loaded {
  ir_remote* remotes = nullptr;
  ~Loaded() { free_config(remotes); }
};

ir_remote* load(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  EXPECT_NE(f, nullptr) << path;
  if (f == nullptr) return nullptr;
  tavrel::LoadResult r = tavrel::lirc_load(f, path.c_str());
  std::fclose(f);
  EXPECT_FALSE(r.parse_error);
  return r.remotes;
}

ir_ncode* code_named(ir_remote* remote, const std::string& name) {
  for (ir_ncode* c = remote->codes; c->name; ++c)
    if (name == c->name) return c;
  return nullptr;
}

}  // namespace

TEST(LircRender, RenderingDoesNotDependOnEarlierRenderings) {
  // A toggle_mask remote: the library alternates the masked bits from one
  // transmission to the next; a fresh state renders every code alike.
  Loaded loaded{load(tt::fixture("toggles.lircd.conf"))};
  ir_remote* remotes = loaded.remotes;
  ASSERT_NE(remotes, nullptr);
  for (ir_remote* r = remotes; r; r = r->next) {
    ir_ncode* code = r->codes;
    tavrel::Rendering first = tavrel::lirc_render(r, code);
    ASSERT_TRUE(first.rendered) << r->name;
    for (int k = 0; k < 3; ++k) {
      tavrel::Rendering again = tavrel::lirc_render(r, code);
      EXPECT_EQ(again.durations, first.durations) << r->name;
      EXPECT_EQ(again.min_remaining_gap, first.min_remaining_gap);
    }
  }
}

TEST(LircRender, FailedLengthCountsOnlyThisCode) {
  Loaded loaded{load(tt::fixture("failures.lircd.conf"))};
  ir_remote* remotes = loaded.remotes;
  ASSERT_NE(remotes, nullptr);
  ir_remote* constant = remotes;
  ir_remote* goldstar = remotes->next;
  ASSERT_NE(goldstar, nullptr);
  ASSERT_STREQ(goldstar->name, "Orlan_GS-7");

  tavrel::Rendering ok = tavrel::lirc_render(constant, constant->codes);
  ASSERT_TRUE(ok.rendered);
  EXPECT_EQ(ok.length, 25);
  // Nothing of the code before is counted for a code that is refused.
  tavrel::Rendering refused = tavrel::lirc_render(goldstar, goldstar->codes);
  EXPECT_FALSE(refused.rendered);
  EXPECT_EQ(refused.length, 0);
  EXPECT_TRUE(refused.durations.empty());

  ir_ncode* ones = code_named(constant, "KEY_ONES");
  ASSERT_NE(ones, nullptr);
  tavrel::Rendering too_long = tavrel::lirc_render(constant, ones);
  EXPECT_FALSE(too_long.rendered);
  EXPECT_EQ(too_long.length, 25);  // header, 12 bits, no trail

  // Rendered into the rendering of the code before, as the export does:
  // a refused code keeps none of its durations.
  tavrel::Rendering reused = ok;
  tavrel::lirc_render(goldstar, goldstar->codes, reused);
  EXPECT_FALSE(reused.rendered);
  EXPECT_EQ(reused.length, 0);
  EXPECT_TRUE(reused.durations.empty());
  tavrel::lirc_render(constant, constant->codes, reused);
  EXPECT_TRUE(reused.rendered);
  EXPECT_EQ(reused.durations, ok.durations);
}
