// The worker pool with stand-in conversions: how each way a worker can end
// is reported, and that the pool goes on after each.
#include "batch/workers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crash_guard.h"
#include "settings.h"
#include "tool_test_support.h"

namespace {

using tavrel::FileResult;
using tavrel::FileStatus;

// The stand-in conversion: what it does depends on the input's name.
int stand_in(bool guarded, tavrel::Writer* observer) {
  // A fault ends the process, even where a sanitizer would catch it.
  std::signal(SIGSEGV, SIG_DFL);
  // The input and output names arrive through globals and not as arguments.
  const std::string& name = tavrel::configfile;
  if (name == "parse-crash") std::raise(SIGSEGV);  // while "reading"
  // Marks the border between the two crash cases: a fault before this call is reported as a failed
  // parse, one after it as a crash.
  tavrel::parse_survived();
  if (name == "late-crash") std::raise(SIGSEGV);
  // Waits for a signal, so only the time limit of the pool ends this worker.
  if (name == "hang") pause();
  if (name == "refused") tavrel::fatal("config file contains nothing\n");
  std::fprintf(stderr, "note about %s\n", tavrel::outputfilename->c_str());
  tavrel::CodeInfo code;
  code.rendered = true;
  code.decodings.resize(1);
  code.decodings[0].protocol = "NEC";
  observer->begin_file({});
  observer->begin_remote({});
  observer->code(code);
  observer->end_remote();
  observer->end_file();
  (void)guarded;
  return 0;
}

// Results are kept by item index, since with several workers the items can end in another order
// than they were started.
class Recorder : public tavrel::WorkerEvents {
 public:
  void line(size_t item, const std::string& text) override {
    lines[item].push_back(text);
  }
  void finished(size_t item, FileResult result) override {
    results[item] = result;
  }
  void tick() override {}
  std::map<size_t, std::vector<std::string>> lines;
  std::map<size_t, FileResult> results;
};

TEST(Workers, EachEndIsReportedAndTheRestGoesOn) {
  tt::TempDir dir;
  std::vector<tavrel::WorkItem> items;
  for (const char* name :
       {"good", "parse-crash", "late-crash", "hang", "refused", "good2"})
    items.push_back({name, dir / name, std::string("final/") + name});
  tavrel::PoolSettings pool;
  // Three workers for six items: the pool has to take on further items after some workers have
  // died or while one hangs.
  pool.jobs = 3;
  // Short, because the "hang" item uses up the full limit; the number also appears in its message.
  pool.timeout_seconds = 1;
  pool.work = stand_in;
  Recorder rec;
  // The return value is 0 although four items did not convert: their ends are told through
  // finished() only.
  EXPECT_EQ(tavrel::run_workers(items, pool, rec), 0);
  ASSERT_EQ(rec.results.size(), items.size());
  EXPECT_EQ(rec.results[0].status, FileStatus::kConverted);
  EXPECT_EQ(rec.results[0].counts.codes, 1);
  EXPECT_EQ(rec.results[0].protocols, (tavrel::ProtocolCounts{{"NEC", 1}}));
  // The temporary name is shown as the final one.
  EXPECT_EQ(rec.lines[0], (std::vector<std::string>{"note about final/good"}));
  // "parse-crash" and "late-crash" raise the same signal. Only the first does so before
  // parse_survived(), so it counts as a refused input and the second as a crash.
  EXPECT_EQ(rec.results[1].status, FileStatus::kFailed);
  EXPECT_EQ(rec.results[1].message, "parsing of config file failed");
  EXPECT_EQ(rec.results[2].status, FileStatus::kCrashed);
  EXPECT_EQ(rec.results[2].message, "crashed: Segmentation fault");
  EXPECT_EQ(rec.results[3].status, FileStatus::kTimedOut);
  EXPECT_EQ(rec.results[3].message, "stopped after 1 s without a result");
  EXPECT_EQ(rec.results[4].status, FileStatus::kFailed);
  // The line break that ends the text given to fatal() is not part of the message.
  EXPECT_EQ(rec.results[4].message, "config file contains nothing");
  EXPECT_EQ(rec.results[5].status, FileStatus::kConverted);
}

TEST(Workers, ASingleWorkerRunsTheItemsInOrder) {
  tt::TempDir dir;
  std::vector<tavrel::WorkItem> items;
  // The items share one input and one final name but get separate temporary files; the index is
  // what tells them apart in the results.
  for (int k = 0; k < 4; ++k)
    items.push_back({"good", dir / std::to_string(k), "f"});
  tavrel::PoolSettings pool;
  pool.jobs = 1;
  pool.work = stand_in;
  // Adds the order of the ends, which the maps in Recorder lose by sorting on the index. With one
  // worker it must equal the order of the list.
  struct Order : Recorder {
    void finished(size_t item, FileResult result) override {
      order.push_back(item);
      Recorder::finished(item, result);
    }
    std::vector<size_t> order;
  } rec;
  tavrel::run_workers(items, pool, rec);
  EXPECT_EQ(rec.order, (std::vector<size_t>{0, 1, 2, 3}));
}

}  // namespace
