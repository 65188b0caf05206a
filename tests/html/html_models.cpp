/*
 * Builds fixed remotes in memory, feeds them to the HTML writer and searches the resulting page
 * text. For each rendered code, a list of mark and space durations is made first and the Pronto
 * words are then derived from that same list and its final gap, so the two agree. The final gap is
 * always kept apart from the durations, which therefore end on a mark. The search helpers work on
 * plain text with find and regular expressions; they do not parse HTML.
 */
#include "html_models.h"

#include <regex>

#include "html_writer.h"
#include "pronto.h"

namespace hm {

namespace {

using tavrel::CodeInfo;
using tavrel::Decoding;
using tavrel::RemoteInfo;

// NEC timing (µs).
constexpr int kLeadMark = 9000, kLeadSpace = 4500, kBitMark = 560;
constexpr int kOneSpace = 1690, kZeroSpace = 560;
// Measured from the start of one frame to the start of the next, not the silence between them.
// nec_model() subtracts the time already used to get the final space.
constexpr int kFrameLength = 108000;

tavrel::FileInfo file_info(const std::string& configfile) {
  tavrel::FileInfo f = wt::file_info();
  f.configfile = configfile;
  return f;
}

// Lists each parameter with the value 0, in the order of kParams; the models then fill in what
// they need. The "freq" entry is separate from r.freq and stays 0 unless set_param() is called for
// it.
RemoteInfo remote_info(const std::string& name, const std::string& type,
                       int freq) {
  // Static, so the name pointers stay valid however long a model lives.
  static const char* const kParams[] = {
      "bits",          "flags",    "eps",   "aeps",  "pthree",    "sthree",
      "ptwo",          "stwo",     "pone",  "sone",  "pzero",     "szero",
      "plead",         "ptrail",   "pfoot", "sfoot", "prepeat",   "srepeat",
      "pre_data_bits", "pre_data", "gap",   "freq",  "duty_cycle"};
  RemoteInfo r;
  r.name = name;
  r.type = type;
  r.freq = freq;
  r.duty_cycle = 0;
  for (const char* p : kParams) r.params.push_back({p, 0});
  return r;
}

// Compares the text of the names, not the pointers. A name that is not in the list changes nothing
// and gives no error, so a misspelt one leaves its parameter at 0.
void set_param(RemoteInfo& r, const char* name, long long value) {
  for (auto& p : r.params)
    if (std::string(p.name) == name) p.value = value;
}

// Mirrors the low eight bits, because NEC sends each byte least significant bit first while the
// code words here are written in sending order: 0x20 becomes 0x04 and 0xDF becomes 0xFB. Higher
// bits are ignored.
unsigned reverse8(unsigned b) {
  unsigned r = 0;
  for (int k = 0; k < 8; ++k) r |= ((b >> k) & 1u) << (7 - k);
  return r;
}

// One NEC frame of the 32 bits, sent most significant bit first as LIRC
// does, padded to the frame length by its final space.
std::vector<int> nec_frame(uint32_t bits) {
  std::vector<int> d = {kLeadMark, kLeadSpace};
  for (int k = 31; k >= 0; --k) {
    d.push_back(kBitMark);
    d.push_back((bits >> k) & 1u ? kOneSpace : kZeroSpace);
  }
  // The stop mark is the last of 67 entries: 2 for the lead-in, 64 for the bits and this one. The
  // space after it is not in the list; callers pass it as the gap.
  d.push_back(kBitMark);
  return d;
}

// A rendered code with its Pronto words.
CodeInfo rendered_code(const std::string& name, uint32_t codeno, int freq,
                       std::vector<int> durations, int gap) {
  CodeInfo c = wt::rendered(name, codeno, std::move(durations), gap);
  c.freq = freq;
  // Uses c.durations because the parameter was moved from above and no longer holds the list.
  c.ccf = pronto_words(freq, c.durations, gap);
  return c;
}

// The hex value is the complement of the mirrored OBC, that is, of the command byte as sent: OBC 8
// mirrors to 0x10, and 255 - 16 = 239 is 0xEF.
Decoding nec1(unsigned device, unsigned subdevice, unsigned obc) {
  return wt::decoding("NEC1", static_cast<int>(device),
                      static_cast<int>(subdevice), static_cast<int>(obc),
                      static_cast<int>(255 - reverse8(obc)));
}

}  // namespace

// Takes the text between the first ">" and the next "<" of the line that the program's own
// formatter makes. Tests that compare a page with these words thus check that the writer carries
// them over, not the formulas behind them.
std::string pronto_words(int freq, const std::vector<int>& durations,
                         int min_remaining_gap) {
  std::string line = tavrel::ccf_line(static_cast<unsigned>(freq), durations,
                                      min_remaining_gap);
  size_t open = line.find('>') + 1;
  return line.substr(open, line.find('<', open) - open);
}

Model nec_model(int codes) {
  Model m;
  m.file = file_info("examples/nec-tv.lircd.conf");
  wt::RemoteModel r;
  r.info = remote_info("Lumenza_RC-3200", "SPACE_ENC", 38000);
  set_param(r.info, "bits", 16);
  set_param(r.info, "eps", 30);
  set_param(r.info, "aeps", 100);
  set_param(r.info, "pone", kBitMark);
  set_param(r.info, "sone", kOneSpace);
  set_param(r.info, "pzero", kBitMark);
  set_param(r.info, "szero", kZeroSpace);
  set_param(r.info, "plead", kLeadMark);
  set_param(r.info, "ptrail", kBitMark);
  set_param(r.info, "pre_data_bits", 16);
  // The upper half of each code word; the lower 16 bits go into the code number below.
  set_param(r.info, "pre_data", 0x20DF);
  set_param(r.info, "gap", kFrameLength);
  set_param(r.info, "freq", 38000);
  static const char* const kNames[] = {"KEY_POWER", "KEY_MUTE", "KEY_VOLUMEUP",
                                       "KEY_VOLUMEDOWN", "KEY_CHANNELUP"};
  for (int i = 0; i < codes; ++i) {
    // As 37 is odd, the first 256 commands all differ; from i = 256 on they repeat, though the
    // names do not.
    unsigned command = static_cast<unsigned>(i * 37 + 16) & 0xFF;
    // Address, command, then the inverted command: i = 0 gives command 0x10 and the word
    // 0x20DF10EF, whose code number is 0x10EF.
    uint32_t bits = 0x20DF0000u | command << 8 | (~command & 0xFF);
    std::vector<int> frame = nec_frame(bits);
    // Each word has 16 ones and 16 zeros, as a command and its complement share 8 ones. The frame
    // thus always uses 13500 + 33 * 560 + 16 * 1690 + 16 * 560 = 67980 µs, leaving a gap of 40020.
    int used = 0;
    for (int d : frame) used += d;
    std::string name = i < 5 ? kNames[i] : "KEY_" + std::to_string(i);
    CodeInfo c =
        rendered_code(name, bits & 0xFFFF, 38000, frame, kFrameLength - used);
    c.decodings.push_back(
        nec1(reverse8(0x20), reverse8(0xDF), reverse8(command)));
    r.codes.push_back(c);
  }
  m.remotes.push_back(r);
  return m;
}

Model raw_model() {
  Model m;
  m.file = file_info("examples/raw-fan.lircd.conf");
  wt::RemoteModel r;
  r.info = remote_info("Halvard_TF-14", "RAW_CODES", 38000);
  set_param(r.info, "eps", 30);
  set_param(r.info, "aeps", 100);
  set_param(r.info, "gap", 7900);
  set_param(r.info, "freq", 38000);
  const std::vector<int> power = {1290, 420,  1290, 420,  440, 1260, 1290, 420,
                                  1290, 420,  440,  1260, 440, 1260, 440,  1260,
                                  440,  1260, 440,  1260, 440, 1260, 1290};
  const std::vector<int> speed = {1290, 420, 1290, 420,  440, 1260, 1290, 420,
                                  1290, 420, 440,  1260, 440, 1260, 440,  1260,
                                  1290, 420, 440,  1260, 440, 1260, 440};
  CodeInfo c = rendered_code("KEY_POWER", 0, 38000, power, 7900);
  Decoding d;
  d.protocol = "Halvard";
  d.device = 27;
  d.obc = 1;
  d.misc = "no repeat";
  c.decodings.push_back(d);
  r.codes.push_back(c);
  r.codes.push_back(rendered_code("KEY_SPEED", 1, 38000, speed, 7900));
  // A long learned signal: three frames with long gaps between them.
  std::vector<int> timer;
  // Each frame has 23 durations, so the long gaps land at indexes 23 and 47, which the page test
  // looks for.
  for (int frame = 0; frame < 3; ++frame) {
    timer.insert(timer.end(), speed.begin(), speed.end());
    timer.push_back(frame < 2 ? 45000 : 7900);
  }
  // The last gap is passed to rendered_code() separately; left in the list, it would be counted
  // twice.
  timer.pop_back();
  r.codes.push_back(rendered_code("KEY_TIMER", 2, 38000, timer, 7900));
  r.codes.push_back(wt::failed("KEY_BROKEN", 3, 300));
  m.remotes.push_back(r);
  return m;
}

namespace {

// The hostile texts with how a browser shows each.
struct Hostile {
  const char* raw;
  const char* shown;
};
// The two texts differ only where bytes are replaced: in the entry that is not UTF-8 and in the
// one with the bell character. Elsewhere the browser must show exactly the raw text, so even an
// existing "&amp;" has to be escaped again.
const Hostile kHostile[] = {
    {"<script>window.__pwned='script'</script>",
     "<script>window.__pwned='script'</script>"},
    {"</td></tr></table><img src=x onerror=\"window.__pwned='img'\">",
     "</td></tr></table><img src=x onerror=\"window.__pwned='img'\">"},
    {"\" onmouseover=\"window.__pwned='attr'\" x=\"",
     "\" onmouseover=\"window.__pwned='attr'\" x=\""},
    {"' autofocus onfocus='window.__pwned=1",
     "' autofocus onfocus='window.__pwned=1"},
    {"Rock&Roll &amp; &lt;b&gt;", "Rock&Roll &amp; &lt;b&gt;"},
    {"Caf\xE9 \xFF\xFE bytes", "Caf\xC3\xA9 \xC3\xBF\xC3\xBE bytes"},
    {"</script><script>window.__pwned='end'</script><!--",
     "</script><script>window.__pwned='end'</script><!--"},
    {"<svg onload=\"window.__pwned='svg'\"></svg>]]>",
     "<svg onload=\"window.__pwned='svg'\"></svg>]]>"},
    {"<style>*{display:none}</style>", "<style>*{display:none}</style>"},
    {"bell\x07 tab\t end", "bell\xEF\xBF\xBD tab\t end"},
};

}  // namespace

Model hostile_model() {
  Model m;
  m.file = file_info("remotes/<b>evil</b>&\"quoted\".conf");
  m.file.creator = "<i>creator</i>";
  wt::RemoteModel r;
  r.info = remote_info("<script>window.__pwned='remote'</script>", "SPACE_ENC",
                       36000);
  r.info.duty_cycle = 33;
  const std::vector<int> frame = nec_frame(0x20DF10EF);
  for (size_t i = 0; i < std::size(kHostile); ++i) {
    CodeInfo c = rendered_code(kHostile[i].raw, static_cast<uint32_t>(i), 36000,
                               frame, 40000);
    Decoding d;
    d.protocol = i % 2 ? "NEC1" : "<b>proto</b>";
    d.device = 4;
    // Each code takes the next entry as its misc text, and the last one wraps round to the first,
    // so every hostile text is used both as a name and as a misc text.
    d.misc = kHostile[(i + 1) % std::size(kHostile)].raw;
    d.error = i == 0 ? "<i>error</i> & more" : "";
    c.decodings.push_back(d);
    r.codes.push_back(c);
  }
  m.remotes.push_back(r);
  return m;
}

// In the order of the codes of hostile_model(), as both walk the same table.
std::vector<std::string> hostile_names_shown() {
  std::vector<std::string> names;
  for (const Hostile& h : kHostile) names.push_back(h.shown);
  return names;
}

void write_page(const Model& model, const std::string& path) {
  auto writer = tavrel::make_html_writer(path);
  wt::feed(*writer, model);
}

// Counts occurrences that do not overlap: "aa" occurs twice in "aaaa". The searched text must not
// be empty, or the position would never advance.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// The label becomes part of the regular expression unescaped, so it should be plain words. The
// first match wins.
std::string summary_count(const std::string& page, const std::string& label) {
  std::smatch m;
  std::regex re("<dt>" + label + "</dt><dd>([0-9]+)</dd>");
  return std::regex_search(page, m, re) ? m[1].str() : "<none>";
}

// The whole tag is returned so that a failing test shows it. Quoted attribute values are searched
// as well, so a text such as " onfocus=" inside one is also reported.
std::string handler_or_style(const std::string& page) {
  std::regex tag("<[a-zA-Z][^>]*>");
  std::regex bad("\\s(on[a-z]+|style)\\s*=", std::regex::icase);
  for (std::sregex_iterator it(page.begin(), page.end(), tag), end; it != end;
       ++it)
    if (std::regex_search(it->str(), bad)) return it->str();
  return "";
}

}  // namespace hm
