/*
 * Turns a finished or stopped batch report into text for people and into JSON. Both forms start
 * from batch_totals(), which sorts the files by status and sums the counts of the converted ones.
 * ranked() orders messages and protocols by frequency for both; the text shows at most kSummaryTop
 * of each, while the JSON lists every protocol, file and problem. The JSON is put together by
 * hand, so each section places its own commas and brackets, and strings from the report pass
 * through json_string().
 */
#include "batch/summary.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <map>
#include <utility>

#include "writers/text_forms.h"

namespace tavrel {

namespace {

using Ranked = std::vector<std::pair<std::string, long long>>;

// Entries by count, most first; equal counts by name.
Ranked ranked(const std::map<std::string, long long>& counts) {
  // The map yields its entries in name order, and the stable sort keeps that order among equal
  // counts.
  Ranked out(counts.begin(), counts.end());
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second > b.second;
  });
  return out;
}

std::string num(long long n) { return std::to_string(n); }

// "     3  message" lines for the first kSummaryTop entries.
void append_groups(std::string& text, const Ranked& groups) {
  for (size_t k = 0; k < groups.size() && k < kSummaryTop; ++k) {
    std::string count = num(groups[k].second);
    // Pads counts to six columns: "3" gets five spaces, and a count of six or more digits gets
    // none.
    text += std::string(count.size() < 6 ? 6 - count.size() : 0, ' ') + count +
            "  " + groups[k].first + "\n";
  }
  if (groups.size() > kSummaryTop)
    text +=
        "        and " + num(groups.size() - kSummaryTop) + " other messages\n";
}

// Writes the members without braces or a trailing comma, so the caller can place them inside a
// larger object.
void append_counts(std::string& json, const ConversionCounts& c) {
  json += "\"remotes\": " + num(c.remotes) + ", \"codes\": " + num(c.codes) +
          ", \"failed_codes\": " + num(c.failed_codes) +
          ", \"decoded_codes\": " + num(c.decoded_codes);
}

}  // namespace

BatchTotals batch_totals(const BatchReport& report) {
  BatchTotals t;
  for (const BatchEntry& e : report.files) {
    ++t.files;
    // Each file falls into exactly one group, so converted, failed, crashed, timed_out and
    // not_done add up to files.
    switch (e.result.status) {
      case FileStatus::kConverted:
        ++t.converted;
        // Only converted files add to the sums; counts held by a file with another status are left
        // out.
        t.counts.remotes += e.result.counts.remotes;
        t.counts.codes += e.result.counts.codes;
        t.counts.failed_codes += e.result.counts.failed_codes;
        t.counts.decoded_codes += e.result.counts.decoded_codes;
        for (const auto& [name, n] : e.result.protocols) t.protocols[name] += n;
        break;
      case FileStatus::kFailed:
        ++t.failed;
        break;
      case FileStatus::kCrashed:
        ++t.crashed;
        break;
      case FileStatus::kTimedOut:
        ++t.timed_out;
        break;
      // A file never started and one cut short by the stop are counted together.
      case FileStatus::kPending:
      case FileStatus::kInterrupted:
        ++t.not_done;
        break;
    }
  }
  return t;
}

std::string summary_text(const BatchReport& report) {
  BatchTotals t = batch_totals(report);
  std::string text = "Batch: " + num(t.converted) + " of " + num(t.files) +
                     " files converted into " + report.outdir + ".\n";
  // Files that are not done are left out here; they appear in the line about the signal.
  long long not_converted = t.failed + t.crashed + t.timed_out;
  if (not_converted > 0) {
    text += "Not converted: " + num(not_converted) + " (failed " +
            num(t.failed) + ", crashed " + num(t.crashed) + ", timed out " +
            num(t.timed_out) + "), by message:\n";
    // Files with the same message share one line, whichever of the three statuses they have.
    std::map<std::string, long long> groups;
    for (const BatchEntry& e : report.files) {
      FileStatus s = e.result.status;
      if (s == FileStatus::kFailed || s == FileStatus::kCrashed ||
          s == FileStatus::kTimedOut)
        ++groups[e.result.message];
    }
    append_groups(text, ranked(groups));
  }
  if (!report.problems.empty()) {
    text += "Paths that gave no file: " + num(report.problems.size()) +
            ", by message:\n";
    // Grouped by message alone, so the paths themselves appear only in the JSON.
    std::map<std::string, long long> groups;
    for (const WalkProblem& p : report.problems) ++groups[p.message];
    append_groups(text, ranked(groups));
  }
  if (report.duplicates > 0)
    text += "Files reached more than once, converted once: " +
            num(report.duplicates) + ".\n";
  text += "Remotes " + num(t.counts.remotes) + ", codes " +
          num(t.counts.codes) + ", codes LIRC could not render " +
          num(t.counts.failed_codes) + ", codes with a decoding " +
          num(t.counts.decoded_codes) + ".\n";
  if (!t.protocols.empty()) {
    Ranked top = ranked(t.protocols);
    text += "Protocols by first decoding:";
    // The first entry follows the colon after a space, later ones after a comma; the note in
    // brackets appears only when the list was cut.
    for (size_t k = 0; k < top.size() && k < kSummaryTop; ++k)
      text +=
          std::string(k ? ", " : " ") + top[k].first + " " + num(top[k].second);
    if (top.size() > kSummaryTop)
      text += " (" + num(kSummaryTop) + " of " + num(top.size()) + ")";
    text += ".\n";
  }
  if (report.signal != 0) {
    // strsignal() may return null on some systems, which must not reach the string concatenation.
    const char* name = strsignal(report.signal);
    text += "Stopped by signal " + num(report.signal) + " (" +
            (name ? name : "?") + "); " + num(t.not_done) +
            " files not done.\n";
  }
  return text;
}

std::string summary_json(const BatchReport& report) {
  BatchTotals t = batch_totals(report);
  std::string json =
      "{\n  \"outdir\": " + json_string(report.outdir) +
      ",\n  \"format\": " + json_string(report.format) +
      ",\n  \"interrupted\": " + (report.signal ? "true" : "false") +
      ",\n  \"signal\": " + num(report.signal) + ",\n";
  json += "  \"totals\": {\"files\": " + num(t.files) +
          ", \"converted\": " + num(t.converted) +
          ", \"failed\": " + num(t.failed) +
          ", \"crashed\": " + num(t.crashed) +
          ", \"timed_out\": " + num(t.timed_out) +
          ", \"not_done\": " + num(t.not_done) +
          ", \"problems\": " + num(report.problems.size()) +
          ", \"duplicates\": " + num(report.duplicates) + ", ";
  append_counts(json, t.counts);
  json += "},\n  \"protocols\": [";
  Ranked protocols = ranked(t.protocols);
  // The separator goes before each entry, with a comma from the second on, so no trailing comma is
  // left, which JSON forbids.
  for (size_t k = 0; k < protocols.size(); ++k)
    json += std::string(k ? ",\n    " : "\n    ") +
            "{\"protocol\": " + json_string(protocols[k].first) +
            ", \"codes\": " + num(protocols[k].second) + "}";
  // An empty list closes on the same line as "[]"; otherwise the bracket gets its own line.
  json += protocols.empty() ? "],\n" : "\n  ],\n";
  json += "  \"files\": [";
  for (size_t k = 0; k < report.files.size(); ++k) {
    const BatchEntry& e = report.files[k];
    // Only a converted file names its output; for other statuses the member is null, even if the
    // entry holds a path.
    bool converted = e.result.status == FileStatus::kConverted;
    json += std::string(k ? ",\n    " : "\n    ") +
            "{\"input\": " + json_string(e.input) +
            ", \"output\": " + (converted ? json_string(e.output) : "null") +
            ", \"status\": " + json_string(status_name(e.result.status)) +
            ", \"message\": " + json_string(e.result.message) + ", ";
    // These are the file's own counts whatever its status, so their sum can exceed the totals if
    // an unconverted file carries some.
    append_counts(json, e.result.counts);
    json += "}";
  }
  json += report.files.empty() ? "],\n" : "\n  ],\n";
  json += "  \"problems\": [";
  for (size_t k = 0; k < report.problems.size(); ++k)
    json += std::string(k ? ",\n    " : "\n    ") +
            "{\"path\": " + json_string(report.problems[k].path) +
            ", \"message\": " + json_string(report.problems[k].message) + "}";
  // The last section closes the whole document, so no comma follows its bracket.
  json += report.problems.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return json;
}

}  // namespace tavrel
