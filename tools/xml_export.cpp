// SPDX-License-Identifier: GPL-2.0-or-later
#include "xml_export.h"

#include <lirc/ir_remote_types.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "formats.h"
#include "lirc_adapter.h"
#include "pronto.h"
#include "settings.h"

namespace tavrel {

namespace {

// A name from the configuration; the library always sets one, but a
// missing name is written as an empty one rather than followed.
const char* text_of(const char* name) { return name ? name : ""; }

// Room for the decoder version text.
constexpr size_t kVersionRoom = 100;

// The shape of ctime(3)'s text (in the C locale), and room for it up to
// the year 9999.
constexpr char kCtimeShape[] = "%a %b %e %H:%M:%S %Y";
constexpr size_t kDateRoom = 32;
// The last second of the year 9999 (9999-12-31 23:59:59 UTC).
constexpr long long kLastSecond = 253402300799LL;

// The seconds of a SOURCE_DATE_EPOCH value: decimal digits alone, up to
// the year 9999.
std::optional<std::time_t> epoch_seconds(const char* text) {
  // An empty value counts as malformed, not as zero, so the caller warns and falls back to the
  // current time.
  if (*text == '\0') return std::nullopt;
  long long seconds = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    seconds = seconds * 10 + (*p - '0');
    // Checked after each digit, so the product stays small: at most ten times kLastSecond plus 9,
    // about 2.5e12, however many digits follow. Leading zeros are accepted: "007" gives 7.
    if (seconds > kLastSecond) return std::nullopt;
  }
  return static_cast<std::time_t>(seconds);
}

// Low 32 bits of a 64-bit code value, as the document prints them.
uint32_t low32(unsigned long long value) {
  return static_cast<uint32_t>(value);
}
// The same 32 bits read as a signed number: 0xFFFFFFFF gives -1, and 0x100000001 gives 1 because
// the upper half is dropped. The code number stays unsigned, since it is printed in hexadecimal.
int low32_signed(unsigned long long value) {
  return static_cast<int32_t>(low32(value));
}

// The value of an ir_remote parameter as the document prints it.
int as_int(long long value) { return static_cast<int>(value); }

RemoteInfo remote_info(const ir_remote& r) {
  RemoteInfo info;
  info.name = text_of(r.name);
  info.type = lirc_type_string(r.flags, r.rc6_mask);
  // A remote without a frequency is given the default here, and the "freq" parameter below repeats
  // this value rather than the raw zero.
  info.freq = r.freq == 0 ? kDefaultFreq : static_cast<int>(r.freq);
  info.duty_cycle = static_cast<int>(r.duty_cycle);
  // The XML writer prints these in list order as attributes, and copies the names without
  // escaping, so a name added here must be a plain attribute name. Reordering entries changes the
  // output.
  info.params = {
      {"bits", r.bits},
      {"flags", r.flags},
      {"eps", r.eps},
      {"aeps", as_int(r.aeps)},
      {"pthree", r.pthree},
      {"sthree", r.sthree},
      {"ptwo", r.ptwo},
      {"stwo", r.stwo},
      {"pone", r.pone},
      {"sone", r.sone},
      {"pzero", r.pzero},
      {"szero", r.szero},
      {"plead", r.plead},
      {"ptrail", r.ptrail},
      {"pfoot", r.pfoot},
      {"sfoot", r.sfoot},
      {"prepeat", r.prepeat},
      {"srepeat", r.srepeat},
      {"pre_data_bits", r.pre_data_bits},
      {"pre_data", low32_signed(r.pre_data)},
      {"post_data_bits", r.post_data_bits},
      {"post_data", low32_signed(r.post_data)},
      {"pre_p", r.pre_p},
      {"pre_s", r.pre_s},
      {"post_p", r.post_p},
      {"post_s", r.post_s},
      {"gap", as_int(r.gap)},
      {"gap2", as_int(r.gap2)},
      {"repeat_gap", as_int(r.repeat_gap)},
      {"toggle_bit", r.toggle_bit},
      {"toggle_bit_mask", low32_signed(r.toggle_bit_mask)},
      {"min_repeat", r.min_repeat},
      {"min_code_repeat", as_int(r.min_code_repeat)},
      {"freq", info.freq},
      {"duty_cycle", info.duty_cycle},
      {"toggle_mask", low32_signed(r.toggle_mask)},
      {"rc6_mask", low32_signed(r.rc6_mask)},
      {"baud", as_int(r.baud)},
      {"bits_in_byte", as_int(r.bits_in_byte)},
      {"parity", as_int(r.parity)},
      {"stop_bits", as_int(r.stop_bits)},
      {"ignore_mask", low32_signed(r.ignore_mask)},
  };
  return info;
}

// Fills code (its room kept from the code before) with one rendered and
// decoded code of the remote; rendering keeps the room of the durations
// the code before had.
void code_info(CodeInfo& code, Rendering& rendering, ir_remote* remote,
               ir_ncode* c, vespin::Entry entry) {
  code.name.assign(text_of(c->name));
  code.codeno = low32(c->code);
  // Rendering comes first: the fields below are copied from its result, and decoding needs the
  // durations.
  lirc_render(remote, c, rendering);
  code.rendered = rendering.rendered;
  code.length = rendering.length;
  // Swapped, not copied: the code takes the new durations, and rendering gets the previous code's
  // buffer to fill on the next call.
  code.durations.swap(rendering.durations);
  code.min_remaining_gap = rendering.min_remaining_gap;
  // Taken from the remote as it stands; the default that remote_info puts in place of zero is not
  // applied here.
  code.freq = static_cast<int>(remote->freq);
  code.duty_cycle = static_cast<int>(remote->duty_cycle);
  // The object is reused for each code, and the words are appended, so the old ones must go first.
  // Doing it before the early return also keeps a failed code from carrying its predecessor's
  // words.
  code.ccf.clear();
  if (!code.rendered) {
    code.decodings.clear();
    return;
  }
  decode_into(code.decodings, code.freq, code.durations, code.min_remaining_gap,
              entry);
  append_ccf_words(code.ccf, remote->freq, code.durations,
                   code.min_remaining_gap);
}

// Hands every call to the writer and, when there is one, the observer.
class Fanout {
 public:
  Fanout(Writer& writer, Writer* observer)
      : writer_(writer), observer_(observer) {}
  template <typename Call>
  void operator()(Call call) {
    // The writer finishes each call before the observer sees it, and both get the same object.
    call(writer_);
    if (observer_) call(*observer_);
  }

 private:
  // Only references are held, so the writer and the observer must outlive this object.
  Writer& writer_;
  Writer* observer_;
};

// Hands one remote to the writers; returns whether it was selected.
bool do_remote(Fanout& to, ir_remote* remote, vespin::Entry entry) {
  // Tested before begin_remote, so a remote that is passed over leaves no trace in the output.
  // Without a selection each remote goes through.
  if (selected_remote && *selected_remote != text_of(remote->name))
    return false;
  RemoteInfo info = remote_info(*remote);
  to([&](Writer& w) { w.begin_remote(info); });
  // Declared outside the loop so that their buffers carry over from one code to the next.
  CodeInfo code;
  Rendering rendering;
  // The code array ends at an entry with a null name. A remote with no codes still gets its begin
  // and end calls.
  for (ir_ncode* c = remote->codes; c && c->name; ++c) {
    code_info(code, rendering, remote, c, entry);
    to([&](Writer& w) { w.code(code); });
  }
  to([](Writer& w) { w.end_remote(); });
  return true;
}

}  // namespace

const char* lirc_type_string(int flags, unsigned long long rc6_mask) {
  int p = flags & IR_PROTOCOL_MASK;
  if (p == RAW_CODES) return "RAW_CODES";
  if (p == SPACE_ENC) return "SPACE_ENC";
  if (p == SPACE_FIRST) return "SPACE_FIRST";
  if (p == RC5) return "RC5";
  // A nonzero mask makes a remote RC6 whatever its protocol bits say, except for the four types
  // tested above, which win. Moving this test changes the type printed for such remotes.
  if (p == RC6 || rc6_mask != 0) return "RC6";
  if (p == RCMM) return "RCMM";
  if (p == GOLDSTAR) return "GOLDSTAR";
  if (p == GRUNDIG) return "GRUNDIG";
  if (p == BO) return "BO";
  if (p == SERIAL) return "SERIAL";
  if (p == XMP) return "XMP";
  return "??";
}

std::string default_output_path(const std::string& configfile,
                                const char* exportdir, const char* extension) {
  std::string base = configfile;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // The directory goes before the extension is sought, so a dot in a directory name cannot cut the
  // path: "/etc/lirc.d/tv" gives "tv", and "/etc/a.b.conf" gives "a.b", hence "./a.b.xml" by
  // default.
  size_t slash = base.rfind('/');
  if (slash != std::string::npos && base.size() > 1) base.erase(0, slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  return std::string(exportdir ? exportdir : ".") + "/" + base + extension;
}

std::string creator_name(const char* login) {
  const struct passwd* pw = login ? getpwnam(login) : nullptr;
  // Reached both without a login name and when the name has no entry. An entry whose full name is
  // empty is kept as the answer.
  if (pw == nullptr) pw = getpwuid(geteuid());
  if (pw == nullptr || pw->pw_gecos == nullptr) return "";
  return pw->pw_gecos;
}

std::string creator_text(const char* creator_env, const char* login) {
  return creator_env ? creator_env : creator_name(login);
}

std::string creation_date(const char* source_date_epoch) {
  if (source_date_epoch != nullptr) {
    std::optional<std::time_t> when = epoch_seconds(source_date_epoch);
    if (when) {
      std::tm utc;
      char text[kDateRoom];
      // strftime returns 0 when the text does not fit, which leads to the warning below. As an
      // example, "86400" gives "Fri Jan  2 00:00:00 1970".
      if (gmtime_r(&*when, &utc) != nullptr &&
          std::strftime(text, sizeof text, kCtimeShape, &utc) > 0)
        return text;
    }
    std::fprintf(stderr,
                 "%s: SOURCE_DATE_EPOCH is not a count of seconds up to the "
                 "year 9999, ignored\n",
                 progname);
  }
  std::time_t now = std::time(nullptr);
  const char* text = std::ctime(&now);
  std::string date = text ? text : "";
  // ctime ends its text with a newline, which must not reach the attribute.
  if (!date.empty() && date.back() == '\n') date.pop_back();
  return date;
}

int xml_export(vespin::Entry entry, Writer* observer) {
  const Format* format = find_format(output_format);
  if (format == nullptr) fatal("%s: unknown format\n", progname);
  std::string path =
      outputfilename
          ? *outputfilename
          : default_output_path(configfile, std::getenv("LIRC_XML_EXPORTDIR"),
                                format->extension);
  std::unique_ptr<Writer> writer = format->make(path);
  Fanout to(*writer, observer);

  char version[kVersionRoom] = "none";
  Version(version);
  // Ensures a terminator within the array before the text is read as a string below.
  version[kVersionRoom - 1] = '\0';
  FileInfo file;
  file.configfile = configfile;
  file.creation_date = creation_date(std::getenv("SOURCE_DATE_EPOCH"));
  file.creator = creator_text(std::getenv("TAVREL_CREATOR"), getlogin());
  file.lirc_version = lirc_version;
  file.program_version = program_version;
  file.decoder_version = version;
  to([&](Writer& w) { w.begin_file(file); });

  int remote_match = 0;
  for (ir_remote* remote = remotes; remote; remote = remote->next)
    remote_match += do_remote(to, remote, entry);
  // Not an error: the output is still completed, with no remotes in it. An empty list of remotes
  // leads here too, even without a selection.
  if (remote_match == 0)
    std::fprintf(stderr,
                 "Note: requested remote `%s' was not found in file `%s.'\n",
                 shown(selected_remote), configfile.c_str());
  // Must precede the success message, since completing the output can still fail and end the run.
  to([](Writer& w) { w.end_file(); });
  if (announce_success)
    std::fprintf(stderr, "%s export %s successfully created.\n", format->label,
                 path.c_str());
  return 1;
}

}  // namespace tavrel
