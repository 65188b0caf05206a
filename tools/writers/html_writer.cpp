// SPDX-License-Identifier: GPL-2.0-or-later
#include "html_writer.h"

#include <cstdio>
#include <map>

#include "code_signal.h"
#include "html_page.h"
#include "html_waveform.h"
#include "settings.h"
#include "xml_writer.h"

namespace tavrel {

namespace {

// LIRC parameters per row of a remote's parameter table.
constexpr size_t kParamsPerRow = 6;

// Pads to eight digits, so 26 gives 0x0000001A. The ten characters and the terminator fit the
// buffer.
std::string codeno_text(uint32_t codeno) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(codeno));
  return text;
}

// One decoding as a list item: the protocol (a filter key), then the
// numbers it has.
std::string decoding_item(const Decoding& d) {
  std::string item =
      "<li><span class=\"k proto\">" + html_text(d.protocol) + "</span>";
  // A negative number is absent and gets no label: device 4, subdevice -1 and obc 8 give " dev 4
  // OBC 8".
  auto number = [&item](const char* label, int value) {
    if (value >= 0)
      item += " " + std::string(label) + " " + std::to_string(value);
  };
  number("dev", d.device);
  number("sub", d.subdevice);
  number("OBC", d.obc);
  // Gathered apart so that the "hex" label is written only when some byte is present. Absent bytes
  // leave no gap, so the text doesn't tell which position a byte came from: both 1A, -1 and -1, 1A
  // give " hex 1A".
  std::string hex;
  for (int h : d.hex)
    if (h >= 0) hex += strprintf(" %02X", static_cast<unsigned>(h));
  if (!hex.empty()) item += " hex" + hex;
  if (!d.misc.empty())
    item += " <span class=\"misc\">" + html_text(d.misc) + "</span>";
  if (!d.error.empty())
    item += " <span class=\"err\">" + html_text(d.error) + "</span>";
  item += "</li>";
  return item;
}

// Only the value goes through html_text. The label is put into the markup as it stands, so callers
// must pass text that needs no escaping.
std::string meta_row(const char* label, const std::string& value) {
  return std::string("<tr><th>") + label + "</th><td>" + html_text(value) +
         "</td></tr>\n";
}

// What the summary counts over the whole file.
struct Summary {
  int remotes = 0;
  // Counted for every code, before it is known whether LIRC rendered it. Decoded codes are counted
  // among the rendered ones, so decoded <= rendered <= codes holds.
  int codes = 0;
  int rendered = 0;
  int decoded = 0;
  // Each decoded code adds one here, whatever its number of decodings, so the counts add up to
  // decoded.
  std::map<std::string, long long> protocols;  // by first decoding
};

// Streams the page through out_ as the calls arrive: begin_file, then per remote begin_remote, its
// codes and end_remote, and at last end_file. The begin methods leave elements open that the
// matching end methods close, so a call left out or out of order breaks the nesting of the page.
class HtmlWriter : public Writer {
 public:
  explicit HtmlWriter(std::string output) : output_(std::move(output)) {}

  void begin_file(const FileInfo& file) override {
    if (!out_.open(output_))
      fatal("Cannot open %s for writing, exiting.\n", output_.c_str());
    // The three escaped bytes are an en dash in UTF-8. The space after them also ends the last hex
    // escape, which would otherwise take in any hex digit that follows.
    std::string text = html_head(file.configfile + " \xE2\x80\x93 tavrel");
    text += "<header>\n<h1>" + html_text(file.configfile) + "</h1>\n";
    text += "<table class=\"meta\">\n";
    text += meta_row("Created", file.creation_date);
    if (!file.creator.empty()) text += meta_row("By", file.creator);
    text += meta_row("tavrel", file.program_version);
    text += meta_row("Decoder", file.decoder_version);
    text += meta_row("LIRC format", file.lirc_version);
    text += "</table>\n</header>\n";
    // The main element stays open here: the remotes' sections go into it, and end_file closes it.
    text +=
        "<div class=\"bar\"><input id=\"filter\" type=\"search\" "
        "placeholder=\"Filter by code name or protocol\" "
        "aria-label=\"Filter by code name or protocol\" autocomplete=\"off\">"
        "<span id=\"shown\"></span></div>\n<main>\n";
    out_.write(text);
  }

  void begin_remote(const RemoteInfo& remote) override {
    ++summary_.remotes;
    // Starts again for each remote, as end_remote uses it to tell whether the table got any row.
    // The summary's counts run on over the whole file.
    remote_codes_ = 0;
    std::string text = "<section class=\"remote\">\n<h2>Remote " +
                       html_text(remote.name) + "</h2>\n";
    text +=
        "<table class=\"params\"><caption class=\"none\">LIRC parameters "
        "of the " +
        html_text(remote.type) + " remote, carrier " +
        std::to_string(remote.freq) + " Hz";
    // A duty cycle of 0 is left out of the caption.
    if (remote.duty_cycle != 0)
      text += ", duty cycle " + std::to_string(remote.duty_cycle) + " %";
    text += "</caption>\n";
    // A row opens at each multiple of kParamsPerRow and closes after its last cell or the last
    // parameter. Eight parameters give a row of six and a row of two: indexes 0 and 6 open, 5 and
    // 7 close. Without parameters no row is opened, so none is left to close.
    for (size_t i = 0; i < remote.params.size(); ++i) {
      const RemoteParam& p = remote.params[i];
      if (i % kParamsPerRow == 0) text += "<tr>";
      text += "<th>" + html_text(p.name ? p.name : "") + "</th><td";
      // The class marks parameters that are 0, so that the page can style them apart from those
      // that are set.
      if (p.value == 0) text += " class=\"z\"";
      text += ">" + std::to_string(p.value) + "</td>";
      if (i % kParamsPerRow == kParamsPerRow - 1 ||
          i + 1 == remote.params.size())
        text += "</tr>\n";
    }
    text += "</table>\n";
    // Opens the codes table and leaves its body open for the rows of code(). The four columns must
    // agree with the cells written there and with the colspan in end_remote.
    text +=
        "<table class=\"codes\"><colgroup><col class=\"c-name\"><col "
        "class=\"c-num\"><col class=\"c-dec\"><col></colgroup>\n"
        "<thead><tr><th>Code</th><th>Number</th><th>Decodings</th>"
        "<th>Signal (time in \xC2\xB5s) and Pronto line</th></tr></thead>\n"
        "<tbody>\n";
    out_.write(text);
  }

  void code(const CodeInfo& code) override {
    ++summary_.codes;
    ++remote_codes_;
    std::string text = "<tr class=\"f\"><td class=\"k name\">" +
                       html_text(code.name) + "</td><td class=\"num\">" +
                       codeno_text(code.codeno) + "</td><td class=\"dec\">";
    // An unrendered code keeps an empty decodings cell and has neither waveform nor Pronto line.
    // This branch closes the row itself, because it returns before the common end below.
    if (!code.rendered) {
      text +=
          "</td><td><span class=\"none\">LIRC could not render this "
          "code</span></td></tr>\n";
      out_.write(text);
      return;
    }
    ++summary_.rendered;
    if (code.decodings.empty()) {
      text += "<span class=\"none\">no decoding</span>";
    } else {
      ++summary_.decoded;
      // Only the first decoding decides under which protocol the code is counted. front() needs
      // the non-empty list that this branch has established.
      ++summary_.protocols[code.decodings.front().protocol];
      text += "<ul class=\"decs\">";
      for (const Decoding& d : code.decodings) text += decoding_item(d);
      text += "</ul>";
    }
    text += "</td><td>";
    // waveform_svg returns empty text when there are no durations; a note then takes the place of
    // the drawing. The output element is written only along with a waveform, as the place for what
    // the page shows about it.
    std::string svg = waveform_svg(sent_durations(code));
    if (svg.empty())
      text += "<span class=\"none\">no durations</span>";
    else
      text +=
          "<div class=\"wave\">" + svg + "</div><output class=\"at\"></output>";
    text +=
        "<div class=\"pronto\"><button class=\"copy\" type=\"button\">"
        "Copy</button><code>" +
        html_text(code.ccf) + "</code></div>";
    text += "</td></tr>\n";
    // Each row is written as soon as it is complete, so the page's text is not gathered in memory.
    out_.write(text);
  }

  void end_remote() override {
    std::string text;
    // Gives an empty table one row that says so, spanning all four columns.
    if (remote_codes_ == 0)
      text +=
          "<tr><td colspan=\"4\" class=\"none\">This remote has no "
          "codes.</td></tr>\n";
    text += "</tbody></table>\n</section>\n";
    out_.write(text);
  }

  void end_file() override {
    std::string text;
    if (summary_.remotes == 0)
      text += "<p class=\"none\">No remote was converted.</p>\n";
    // The summary can be composed only now, when the counts are final. It goes after main is
    // closed and before the page's tail.
    text += "</main>\n" + summary_html() + html_tail();
    out_.write(text);
    out_.close();
  }

 private:
  // The summary: written after the rows, since it needs all of them, and
  // shown above them by the style's order.
  std::string summary_html() const {
    // The labels are paired with the counts in the order in which they are to be passed on; the
    // protocol counts go along as a separate argument.
    return summary_section({{"Remotes", summary_.remotes},
                            {"Codes", summary_.codes},
                            {"Rendered", summary_.rendered},
                            {"Decoded", summary_.decoded}},
                           summary_.protocols);
  }

  std::string output_;
  XmlOutput out_;
  // Lives as long as the writer and is not reset in begin_file, so one writer serves one file.
  Summary summary_;
  int remote_codes_ = 0;
};

}  // namespace

// Nothing is opened yet: the output is opened in begin_file, and a failure shows up there.
std::unique_ptr<Writer> make_html_writer(const std::string& output) {
  return std::make_unique<HtmlWriter>(output);
}

}  // namespace tavrel
