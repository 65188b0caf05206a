// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/batch_run.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "batch/batch_settings.h"
#include "batch/case_fold.h"
#include "batch/output_plan.h"
#include "batch/progress.h"
#include "batch/summary.h"
#include "batch/temp_area.h"
#include "batch/walk.h"
#include "batch/workers.h"
#include "settings.h"
#include "writers/formats.h"
#include "writers/html_index.h"

namespace tavrel {

namespace {

// The widest mode; mkdir() takes the umask off it, so the user's own settings decide the result.
constexpr mode_t kFolderMode = 0777;
// The format whose outputs get an index page, and the page's name.
constexpr const char kIndexedFormat[] = "html";
// Used for the final page, for its temporary file and as a reserved output name, so the three stay
// in step.
constexpr const char kIndexPage[] = "index.html";

// What a conversion in this format writes.
OutputKind output_kind(const Format& format) {
  // A format that writes one file per remote gives each input a folder without an extension; any
  // other gives it one file with the format's extension.
  bool folder = format.layout == Layout::kPerRemote;
  return {folder ? "" : format.extension, folder};
}

// A text as shown on a terminal: control characters other than newline
// and tab become '?', so that no file name or message taken from a file
// can move the cursor or change colours.
std::string shown_text(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, count as below
    // 0x20 and turn every UTF-8 letter into question marks. An escape sequence such as ESC [2J is
    // shown as "?[2J".
    bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    if (control && c != '\n' && c != '\t') c = '?';
  }
  return out;
}

std::string real_path(const std::string& path) {
  // With a null buffer realpath() allocates its result with malloc, so it has to be released with
  // free. A path that does not resolve gives "".
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr),
                                              &free);
  return real ? real.get() : "";
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string parent_dir(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The summary file's path relative to the output folder, or "" when it
// lies elsewhere.
std::string summary_inside(const std::string& summary,
                           const std::string& outdir) {
  // The parent folder is resolved, not the summary itself, because the summary need not exist yet
  // and realpath() would fail on it.
  std::string dir = real_path(parent_dir(summary));
  std::string out = real_path(outdir);
  if (dir.empty() || out.empty()) return "";
  // Without a slash rfind() returns npos, and npos + 1 wraps to 0, which takes the whole path as
  // the name.
  std::string name = summary.substr(summary.rfind('/') + 1);
  if (dir == out) return name;
  // The added slash keeps /out2 from passing as a folder inside /out. For /out/sub and s.json the
  // result is "sub/s.json".
  if (dir.compare(0, out.size() + 1, out + "/") == 0)
    return dir.substr(out.size() + 1) + "/" + name;
  return "";
}

// Makes the output folder and its missing parents. Returns "" or why not.
std::string make_outdir(const std::string& outdir) {
  struct stat st;
  if (::stat(outdir.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? "" : "is not a folder";
  // The added slash makes the loop reach the last folder too: "a/b" makes "a", then "a/b". The
  // search starts at 1 so that a leading slash does not yield an empty name.
  std::string path = outdir + "/";
  for (size_t at = path.find('/', 1); at != std::string::npos;
       at = path.find('/', at + 1)) {
    std::string dir = path.substr(0, at);
    // Parents that exist already are fine, as are folders another process makes meanwhile.
    // Something there that is not a folder is caught by a later mkdir() or by the last stat().
    if (::mkdir(dir.c_str(), kFolderMode) != 0 && errno != EEXIST)
      return std::string("cannot be made: ") + std::strerror(errno);
  }
  if (::stat(outdir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "cannot be made";
  return "";
}

void message(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", progname, text.c_str());
}

// Writes text to path through a temporary file next to it (or tmp when
// given), renamed when complete. Returns "" or why not.
std::string write_whole(const std::string& path, const std::string& text,
                        const std::string& tmp) {
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (f == nullptr) return std::strerror(errno);
  // Cleared so that a short write that sets no errno is reported as "write error" and not with a
  // stale reason.
  errno = 0;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  int err = errno;
  // fclose() writes out what is still buffered, so a full disk may show only here. An earlier
  // write error keeps its own reason.
  if (std::fclose(f) != 0 && ok) ok = false, err = errno;
  // Renaming last means a failure before it leaves an existing file at path untouched.
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0)
    ok = false, err = errno;
  if (ok) return "";
  ::unlink(tmp.c_str());
  return err ? std::strerror(err) : "write error";
}

// Drives one batch and receives the workers' events. Work items and report entries are numbered
// separately: report_.files also holds files that plan() refused, so an item number must go
// through item_file_ to reach its entry.
class Batch : public WorkerEvents {
 public:
  // The progress line stays off until run() knows whether one is wanted, so the messages from
  // plan() are not mixed with it.
  explicit Batch(ConversionWork work) : work_(work), progress_(false) {}
  int run();

  void line(size_t item, const std::string& text) override;
  void finished(size_t item, FileResult result) override;
  void tick() override { progress_.update(state()); }

 private:
  bool plan();
  ProgressState state() const;
  void say(const std::string& text);
  bool write_summary();
  bool write_index();

  ConversionWork work_;
  ProgressLine progress_;
  BatchReport report_;
  std::string outdir_;
  OutputKind kind_;
  // Paths relative to the output folder that no conversion may be given.
  std::vector<std::string> reserved_;
  std::string summary_rel_;
  std::vector<size_t> item_file_;  // work item -> report_.files index
  std::vector<WorkItem> items_;
  std::vector<std::string> last_line_;  // per work item, as shown
  TempArea temp_;
  // done_ includes the failures, also those plan() finds before any worker starts.
  long long done_ = 0, codes_ = 0, failures_ = 0;
  std::chrono::steady_clock::time_point start_;
};

void Batch::say(const std::string& text) {
  // Text printed without this would run on behind the progress line.
  progress_.clear();
  std::fputs(text.c_str(), stderr);
}

ProgressState Batch::state() const {
  ProgressState s;
  s.done = done_;
  s.total = static_cast<long long>(report_.files.size());
  s.codes = codes_;
  s.failures = failures_;
  s.elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_)
          .count();
  return s;
}

void Batch::line(size_t item, const std::string& text) {
  const BatchEntry& e = report_.files[item_file_[item]];
  say(shown_text(e.input + ": " + text) + "\n");
  // Stored without the input's name and before shown_text(), as finished() compares it with the
  // plain result message.
  last_line_[item] = text;
}

void Batch::finished(size_t item, FileResult result) {
  BatchEntry& e = report_.files[item_file_[item]];
  if (result.status == FileStatus::kConverted) {
    // The worker wrote to a temporary path; the output takes its final place only here, after a
    // successful conversion.
    std::string failure = install_output(
        items_[item].temp_output, outdir_, e.output, kind_.folder,
        temp_.path_of("old-" + std::to_string(item)));
    if (!failure.empty()) {
      // Starting afresh drops the counts of a conversion whose output never arrived, so they do
      // not enter the totals.
      result = FileResult{};
      result.status = FileStatus::kFailed;
      result.message = failure;
    }
  }
  // A conversion that failed has already written its message.
  if (result.status != FileStatus::kConverted &&
      result.message != last_line_[item])
    say(shown_text(e.input + ": " + result.message) + "\n");
  ++done_;
  codes_ += result.counts.codes;
  if (result.status != FileStatus::kConverted) ++failures_;
  // The result is moved away last, after its status and counts have been read.
  e.result = std::move(result);
  progress_.update(state(), true);
}

// Prepares everything the workers need, in a fixed order: output folder, inputs, output names,
// temporary area, work items. False means that nothing was converted and run() ends with 1.
bool Batch::plan() {
  const BatchSettings& bs = batch_settings;
  outdir_ = *bs.outdir;
  while (outdir_.size() > 1 && outdir_.back() == '/') outdir_.pop_back();
  report_.outdir = *bs.outdir;
  const Format& format = *find_format(output_format);
  report_.format = format.name;
  kind_ = output_kind(format);
  std::string failure = make_outdir(outdir_);
  if (!failure.empty()) {
    message("output folder " + shown_text(outdir_) + " " + failure);
    return false;
  }
  struct stat st;
  SkipDir skip;
  // The output folder is identified by device and inode, so the walk can recognise it under any
  // spelling when it lies inside an input folder.
  if (::stat(outdir_.c_str(), &st) == 0) skip = {true, st.st_dev, st.st_ino};
  WalkResult walk = walk_inputs(bs.paths, bs.pattern, skip);
  for (const WalkProblem& p : walk.problems)
    message(shown_text(p.path + ": " + p.message));
  // Problems met on the walk do not stop the batch, but they make run() return 1 in the end.
  report_.problems = walk.problems;
  report_.duplicates = walk.duplicates;

  std::vector<InputRoot> roots;
  for (const std::string& p : bs.paths)
    roots.push_back({p, ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)});
  if (bs.summary_path) {
    summary_rel_ = summary_inside(*bs.summary_path, outdir_);
    if (!summary_rel_.empty()) reserved_.push_back(summary_rel_);
  }
  if (report_.format == kIndexedFormat) reserved_.push_back(kIndexPage);
  std::vector<std::string> outputs =
      plan_outputs(roots, walk.files, kind_, reserved_);
  // Inputs are known by device and inode, so an output path that reaches one through a link is
  // recognised as well.
  std::set<std::pair<dev_t, ino_t>> inputs;
  for (const InputFile& f : walk.files) inputs.insert({f.dev, f.ino});
  // The first component of each name, "sub" for "sub/a.xml", with case folded. The temporary area
  // is created in the same folder and must not clash with any of them.
  std::set<std::string> top_names;
  for (const std::string& o : outputs)
    top_names.insert(fold_case(o.substr(0, o.find('/'))));
  for (const std::string& r : reserved_)
    top_names.insert(fold_case(r.substr(0, r.find('/'))));
  if (!temp_.create(outdir_, top_names)) {
    message("cannot write in output folder " + shown_text(outdir_) + ": " +
            std::strerror(errno));
    return false;
  }
  for (size_t k = 0; k < walk.files.size(); ++k) {
    BatchEntry e;
    e.input = walk.files[k].path;
    e.output = outputs[k];
    std::string final_path = outdir_ + "/" + e.output;
    // Refuses only this file and leaves the input as it is; the rest of the batch goes on.
    if (::stat(final_path.c_str(), &st) == 0 &&
        inputs.count({st.st_dev, st.st_ino}) != 0) {
      e.result.status = FileStatus::kFailed;
      e.result.message = "its output " + final_path + " is an input file";
      message(shown_text(e.input + ": " + e.result.message));
      // Counted here because finished() is never called for a file that is not a work item.
      ++done_, ++failures_;
    } else {
      // Taken before the push_back below, so it is the index this entry is about to get. If the
      // first file is refused, item 0 belongs to entry 1.
      item_file_.push_back(report_.files.size());
      std::string temp_name = std::to_string(items_.size()) + kind_.extension;
      items_.push_back({e.input, temp_.path_of(temp_name), final_path});
    }
    report_.files.push_back(std::move(e));
  }
  // line() and finished() index this by item, so it needs its full size before the workers start.
  last_line_.resize(items_.size());
  return true;
}

bool Batch::write_summary() {
  if (!batch_settings.summary_path) return true;
  const std::string& path = *batch_settings.summary_path;
  // Outside the output folder the temporary file sits beside the summary, since rename() cannot
  // cross file systems; the process id keeps concurrent runs apart.
  std::string tmp = summary_rel_.empty()
                        ? path + ".tmp-" + std::to_string(::getpid())
                        : temp_.path_of("summary.json");
  std::string failure = write_whole(path, summary_json(report_), tmp);
  if (failure.empty()) return true;
  message("cannot write summary " + shown_text(path) + ": " + failure);
  return false;
}

// The index page of the HTML pages: every file with its status, counts
// and protocols, linked to its page when it has one.
bool Batch::write_index() {
  std::vector<HtmlIndexEntry> entries;
  entries.reserve(report_.files.size());
  for (const BatchEntry& e : report_.files) {
    HtmlIndexEntry h;
    h.input = e.input;
    h.converted = e.result.status == FileStatus::kConverted;
    // The output's path is relative to the output folder, where the index page lies too, so it
    // works as a link unchanged.
    if (h.converted) h.link = e.output;
    h.status = status_name(e.result.status);
    h.message = e.result.message;
    h.counts = e.result.counts;
    h.protocols = e.result.protocols;
    entries.push_back(std::move(h));
  }
  std::string path = outdir_ + "/" + kIndexPage;
  std::string failure =
      write_whole(path, html_index_page(entries), temp_.path_of(kIndexPage));
  if (failure.empty()) return true;
  message("cannot write index " + shown_text(path) + ": " + failure);
  return false;
}

int Batch::run() {
  start_ = std::chrono::steady_clock::now();
  // Blocked before plan() creates anything: a stop signal then stays pending instead of killing
  // the process with its temporary files left behind.
  sigset_t stops = stop_signal_set();
  ::sigprocmask(SIG_BLOCK, &stops, nullptr);
  if (!plan()) return 1;
  progress_ = ProgressLine(::isatty(STDERR_FILENO) && !batch_settings.quiet);
  PoolSettings pool;
  pool.jobs = effective_jobs(batch_settings.jobs);
  pool.timeout_seconds = batch_settings.timeout_seconds;
  pool.work = work_;
  progress_.update(state(), true);
  // Calls back line(), finished() and tick() on this object while it runs. A result other than 0
  // is the signal that stopped it.
  report_.signal = run_workers(items_, pool, *this);
  // Entries still pending got no result. They are marked before the index and the summary are
  // written, as both show the status.
  for (BatchEntry& e : report_.files)
    if (e.result.status == FileStatus::kPending)
      e.result.status = FileStatus::kInterrupted;
  bool index_written = report_.format != kIndexedFormat || write_index();
  progress_.clear();
  bool summary_written = write_summary();
  // Only now, since the index and a summary inside the output folder pass through the temporary
  // area.
  temp_.remove();
  std::fputs(shown_text(summary_text(report_)).c_str(), stderr);
  // A stop signal outweighs failures: SIGINT (2) gives 130 and SIGTERM (15) gives 143.
  if (report_.signal != 0) return 128 + report_.signal;
  BatchTotals totals = batch_totals(report_);
  // A batch that found no files counts as failed.
  bool all_done = totals.converted == totals.files && totals.files > 0 &&
                  report_.problems.empty() && summary_written && index_written;
  return all_done ? 0 : 1;
}

}  // namespace

// With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the process,
// and write_whole() can report it.
int run_batch(ConversionWork work) {
  // A file-size limit makes writing the summary fail with a message.
  std::signal(SIGXFSZ, SIG_IGN);
  Batch batch(work);
  return batch.run();
}

}  // namespace tavrel
