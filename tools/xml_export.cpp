#include "xml_export.h"

#include <lirc/ir_remote_types.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lirc_adapter.h"
#include "pronto.h"
#include "settings.h"
#include "xml_writer.h"

namespace tavrel {

namespace {

// A name from the configuration; the library always sets one, but a
// missing name is written as an empty one rather than followed.
const char* text_of(const char* name) { return name ? name : ""; }

// Room for the decoder version text.
constexpr size_t kVersionRoom = 100;

// Low 32 bits of a 64-bit code value, as the document prints them.
uint32_t low32(unsigned long long value) {
  return static_cast<uint32_t>(value);
}
int low32_signed(unsigned long long value) {
  return static_cast<int32_t>(low32(value));
}

std::string creation_date() {
  std::time_t now = std::time(nullptr);
  const char* text = std::ctime(&now);
  std::string date = text ? text : "";
  if (!date.empty() && date.back() == '\n') date.pop_back();
  return date;
}

std::string lircdata_line(const ir_remote& r) {
  std::string s = "    <lircdata";
  s += strprintf(" type=\"%s\"", lirc_type_string(r.flags, r.rc6_mask));
  s += strprintf(" bits=\"%d\"", r.bits);
  s += strprintf(" flags=\"%d\"", r.flags);
  s += strprintf(" eps=\"%d\"", r.eps);
  s += strprintf(" aeps=\"%d\"", static_cast<int>(r.aeps));
  s += strprintf(" pthree=\"%d\" sthree=\"%d\"", r.pthree, r.sthree);
  s += strprintf(" ptwo=\"%d\" stwo=\"%d\"", r.ptwo, r.stwo);
  s += strprintf(" pone=\"%d\" sone=\"%d\"", r.pone, r.sone);
  s += strprintf(" pzero=\"%d\" szero=\"%d\"", r.pzero, r.szero);
  s += strprintf(" plead=\"%d\"", r.plead);
  s += strprintf(" ptrail=\"%d\"", r.ptrail);
  s += strprintf(" pfoot=\"%d\" sfoot=\"%d\"", r.pfoot, r.sfoot);
  s += strprintf(" prepeat=\"%d\" srepeat=\"%d\"", r.prepeat, r.srepeat);
  s += strprintf(" pre_data_bits=\"%d\"", r.pre_data_bits);
  s += strprintf(" pre_data=\"%d\"", low32_signed(r.pre_data));
  s += strprintf(" post_data_bits=\"%d\"", r.post_data_bits);
  s += strprintf(" post_data=\"%d\"", low32_signed(r.post_data));
  s += strprintf(" pre_p=\"%d\" pre_s=\"%d\"", r.pre_p, r.pre_s);
  s += strprintf(" post_p=\"%d\" post_s=\"%d\"", r.post_p, r.post_s);
  s += strprintf(" gap=\"%d\"", static_cast<int>(r.gap));
  s += strprintf(" gap2=\"%d\"", static_cast<int>(r.gap2));
  s += strprintf(" repeat_gap=\"%d\"", static_cast<int>(r.repeat_gap));
  s += strprintf(" toggle_bit=\"%d\"", r.toggle_bit);
  s += strprintf(" toggle_bit_mask=\"%d\"", low32_signed(r.toggle_bit_mask));
  s += strprintf(" min_repeat=\"%d\"", r.min_repeat);
  s +=
      strprintf(" min_code_repeat=\"%d\"", static_cast<int>(r.min_code_repeat));
  s += strprintf(" freq=\"%d\"",
                 r.freq == 0 ? kDefaultFreq : static_cast<int>(r.freq));
  s += strprintf(" duty_cycle=\"%d\"", static_cast<int>(r.duty_cycle));
  s += strprintf(" toggle_mask=\"%d\"", low32_signed(r.toggle_mask));
  s += strprintf(" rc6_mask=\"%d\"", low32_signed(r.rc6_mask));
  s += strprintf(" baud=\"%d\"", static_cast<int>(r.baud));
  s += strprintf(" bits_in_byte=\"%d\"", static_cast<int>(r.bits_in_byte));
  s += strprintf(" parity=\"%d\"", static_cast<int>(r.parity));
  s += strprintf(" stop_bits=\"%d\"", static_cast<int>(r.stop_bits));
  s += strprintf(" ignore_mask=\"%d\"", low32_signed(r.ignore_mask));
  s += "/>\n";
  return s;
}

// The code number as the document prints it: "0x" and at least 16
// uppercase hexadecimal digits of its low 32 bits (printf's "0x%016X").
void append_codeno(std::string& text, unsigned codeno) {
  static const char kDigits[] = "0123456789ABCDEF";
  char digits[16];
  for (int k = 15; k >= 0; --k, codeno >>= 4) digits[k] = kDigits[codeno & 0xF];
  text += "0x";
  text.append(digits, sizeof digits);
}

// One code's element, written with a single write.
void do_code(XmlOutput& out, ir_remote* remote, ir_ncode* code,
             VespinEntry entry) {
  std::string name = xml_escape(text_of(code->name));
  unsigned codeno = low32(code->code);
  Rendering r = lirc_render(remote, code);
  std::string text;
  if (!r.rendered) {
    text = "    <failedcode name=\"" + name + "\" codeno=\"";
    append_codeno(text, codeno);
    text += strprintf("\" length=\"%d\"/>\n", r.length);
    out.write(text);
    return;
  }
  int freq = static_cast<int>(remote->freq);
  text = "    <code name=\"" + name + "\" codeno=\"";
  append_codeno(text, codeno);
  text += "\">\n";
  for (const std::string& decoding :
       decode_rendering(freq, r.durations, r.min_remaining_gap, entry)) {
    text += "      ";
    text += decoding;
    text += '\n';
  }
  text += ccf_line(remote->freq, r.durations, r.min_remaining_gap);
  text += "    </code>\n";
  out.write(text);
}

// Writes one remote; returns whether it was selected.
bool do_remote(XmlOutput& out, ir_remote* remote, VespinEntry entry) {
  if (selected_remote && *selected_remote != text_of(remote->name))
    return false;
  out.write(strprintf("  <remote name=\"%s\">\n",
                      xml_escape(text_of(remote->name)).c_str()));
  out.write(lircdata_line(*remote));
  for (ir_ncode* code = remote->codes; code && code->name; ++code)
    do_code(out, remote, code, entry);
  out.write("  </remote>\n");
  return true;
}

}  // namespace

const char* lirc_type_string(int flags, unsigned long long rc6_mask) {
  int p = flags & IR_PROTOCOL_MASK;
  if (p == RAW_CODES) return "RAW_CODES";
  if (p == SPACE_ENC) return "SPACE_ENC";
  if (p == SPACE_FIRST) return "SPACE_FIRST";
  if (p == RC5) return "RC5";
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
                                const char* exportdir) {
  std::string base = configfile;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  size_t slash = base.rfind('/');
  if (slash != std::string::npos && base.size() > 1) base.erase(0, slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  return std::string(exportdir ? exportdir : ".") + "/" + base + ".xml";
}

std::string creator_name(const char* login) {
  const struct passwd* pw = login ? getpwnam(login) : nullptr;
  if (pw == nullptr) pw = getpwuid(geteuid());
  if (pw == nullptr || pw->pw_gecos == nullptr) return "";
  return pw->pw_gecos;
}

int xml_export(VespinEntry entry) {
  char version[kVersionRoom] = "none";
  Version(version);
  version[kVersionRoom - 1] = '\0';

  std::string path =
      outputfilename
          ? *outputfilename
          : default_output_path(configfile, std::getenv("LIRC_XML_EXPORTDIR"));
  XmlOutput out;
  if (!out.open(path))
    fatal("Cannot open %s for writing, exiting.\n", path.c_str());

  out.write(strprintf(
      "<lircremotes creation-date=\"%s\" creator=\"%s\" lircversion=\"%s\" "
      "tavrel_version=\"%s\" configfile=\"%s\" vespin_version=\"%s\">\n",
      xml_escape(creation_date()).c_str(),
      xml_escape(creator_name(getlogin())).c_str(), lirc_version,
      program_version, xml_escape(configfile).c_str(),
      xml_escape(version).c_str()));
  int remote_match = 0;
  for (ir_remote* remote = remotes; remote; remote = remote->next)
    remote_match += do_remote(out, remote, entry);
  if (remote_match == 0)
    std::fprintf(stderr,
                 "Note: requested remote `%s' was not found in file `%s.'\n",
                 shown(selected_remote), configfile.c_str());
  out.write("</lircremotes>\n");
  out.close();
  std::fprintf(stderr, "XML export %s successfully created.\n", path.c_str());
  return 1;
}

}  // namespace tavrel
