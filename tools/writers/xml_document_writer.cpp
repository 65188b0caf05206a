// SPDX-License-Identifier: GPL-2.0-or-later
#include "xml_document_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "hex_pairs.h"
#include "settings.h"
#include "xml_writer.h"

namespace tavrel {

namespace {

// Appends ` name="value"` with an escaped value.
void append_attribute(std::string& text, const char* name,
                      const std::string& value) {
  text += ' ';
  text += name;
  text += "=\"";
  text += xml_escape(value);
  text += '"';
}

// Room for a decimal int ("-2147483648") and for the code number's text.
constexpr size_t kDecimalRoom = 11;
constexpr size_t kCodenoRoom = 18;
// Room for a decimal long long ("-9223372036854775808").
constexpr size_t kLongDecimalRoom = 20;

// Writes elements into a text by pointer, in one pass: room for an
// element's longest form is made first. The text's first `used` bytes are
// what was written; the text keeps its size beyond them, so that room made
// once is not filled again for the next element.
class Composer {
 public:
  Composer(std::string& text, size_t& used, size_t room)
      : text_(text), used_(used) {
    if (text.size() - used < room)
      text.resize(std::max(used + room, 2 * text.size()));
    p_ = &text[used];
    end_ = p_ + room;
  }
  // A room too small is a fault of this file, never of the input: stop
  // rather than go on past it.
  ~Composer() {
    if (p_ > end_) std::abort();
    used_ = static_cast<size_t>(p_ - text_.data());
  }
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

  void bytes(std::string_view bytes) {
    p_ = std::copy_n(bytes.data(), bytes.size(), p_);
  }
  template <size_t N>
  void literal(const char (&bytes)[N]) {
    p_ = std::copy_n(bytes, N - 1, p_);
  }
  // Room: kXmlEscapeGrowth bytes for each byte of text.
  void escaped(std::string_view text) {
    if (xml_plain(text))
      bytes(text);
    else
      bytes(xml_escape(text));
  }
  // Room: kDecimalRoom. Many numbers of a decoding are absent (-1) or a
  // single digit.
  void decimal(int value) {
    if (static_cast<unsigned>(value) < 10)
      *p_++ = static_cast<char>('0' + value);
    else if (value == -1)
      literal("-1");
    else
      p_ = std::to_chars(p_, p_ + kDecimalRoom, value).ptr;
  }
  // Room: kLongDecimalRoom.
  void long_decimal(long long value) {
    p_ = std::to_chars(p_, p_ + kLongDecimalRoom, value).ptr;
  }
  // "0x" and 16 uppercase hexadecimal digits; room: kCodenoRoom.
  void codeno(uint32_t value) {
    literal("0x00000000");
    for (int k = 3; k >= 0; --k, value >>= 8)
      hex_pairs::put(p_ + 2 * k, hex_pairs::kUpper, value);
    p_ += 8;
  }

 private:
  std::string& text_;
  size_t& used_;
  char* p_;
  char* end_;
};

// The literal texts of the elements; the room an element needs is summed
// from the same constants it is written with.
constexpr char kDecodingOpen[] = "<decoding protocol=\"";
constexpr char kDevice[] = "\" device=\"";
constexpr char kSubdevice[] = "\" subdevice=\"";
constexpr char kObc[] = "\" obc=\"";
constexpr char kHex0[] = "\" hex0=\"";
constexpr char kHex1[] = "\" hex1=\"";
constexpr char kHex2[] = "\" hex2=\"";
constexpr char kHex3[] = "\" hex3=\"";
constexpr char kMisc[] = "\" misc=\"";
constexpr char kError[] = "\" error=\"";
constexpr char kDecodingClose[] = "\"/>";
constexpr int kDecodingNumbers = 7;
constexpr char kFailedOpen[] = "    <failedcode name=\"";
constexpr char kCodeOpen[] = "    <code name=\"";
constexpr char kCodeno[] = "\" codeno=\"";
constexpr char kLength[] = "\" length=\"";
constexpr char kFailedClose[] = "\"/>\n";
constexpr char kCodeHeadClose[] = "\">\n";
constexpr char kDecodingIndent[] = "      ";
constexpr char kLineEnd[] = "\n";
constexpr char kCcfOpen[] = "      <ccf>";
constexpr char kCodeClose[] = "</ccf>\n    </code>\n";

// The bytes of literals, without their terminators.
template <size_t... N>
constexpr size_t literal_room(const char (&... literals)[N]) {
  return ((sizeof literals - 1) + ... + 0);
}

constexpr size_t kDecodingFixedRoom =
    literal_room(kDecodingOpen, kDevice, kSubdevice, kObc, kHex0, kHex1, kHex2,
                 kHex3, kMisc, kError, kDecodingClose) +
    kDecodingNumbers * kDecimalRoom;

size_t decoding_room(const Decoding& d) {
  return kDecodingFixedRoom +
         kXmlEscapeGrowth *
             (d.protocol.size() + d.misc.size() + d.error.size());
}

void compose_decoding(Composer& out, const Decoding& d) {
  out.literal(kDecodingOpen);
  out.escaped(d.protocol);
  out.literal(kDevice);
  out.decimal(d.device);
  out.literal(kSubdevice);
  out.decimal(d.subdevice);
  out.literal(kObc);
  out.decimal(d.obc);
  out.literal(kHex0);
  out.decimal(d.hex[0]);
  out.literal(kHex1);
  out.decimal(d.hex[1]);
  out.literal(kHex2);
  out.decimal(d.hex[2]);
  out.literal(kHex3);
  out.decimal(d.hex[3]);
  out.literal(kMisc);
  out.escaped(d.misc);
  out.literal(kError);
  out.escaped(d.error);
  out.literal(kDecodingClose);
}

size_t code_room(const CodeInfo& code) {
  const size_t head =
      kXmlEscapeGrowth * code.name.size() + literal_room(kCodeno) + kCodenoRoom;
  if (!code.rendered)
    return head + literal_room(kFailedOpen, kLength, kFailedClose) +
           kDecimalRoom;
  size_t room = head + code.ccf.size() +
                literal_room(kCodeOpen, kCodeHeadClose, kCcfOpen, kCodeClose);
  for (const Decoding& d : code.decodings)
    room += literal_room(kDecodingIndent, kLineEnd) + decoding_room(d);
  return room;
}

void compose_code(Composer& out, const CodeInfo& code) {
  if (code.rendered)
    out.literal(kCodeOpen);
  else
    out.literal(kFailedOpen);
  out.escaped(code.name);
  out.literal(kCodeno);
  out.codeno(code.codeno);
  if (!code.rendered) {
    out.literal(kLength);
    out.decimal(code.length);
    out.literal(kFailedClose);
    return;
  }
  out.literal(kCodeHeadClose);
  for (const Decoding& d : code.decodings) {
    out.literal(kDecodingIndent);
    compose_decoding(out, d);
    out.literal(kLineEnd);
  }
  out.literal(kCcfOpen);
  out.bytes(code.ccf);
  out.literal(kCodeClose);
}

// The remote's opening element and its LIRC parameters.
constexpr char kRemoteOpen[] = "  <remote name=\"";
constexpr char kLircdataOpen[] = "\">\n    <lircdata type=\"";
constexpr char kParamOpen[] = "\" ";
constexpr char kParamValue[] = "=\"";
constexpr char kLircdataClose[] = "\"/>\n";
constexpr char kRemoteClose[] = "  </remote>\n";

size_t remote_room(const RemoteInfo& remote) {
  size_t room = literal_room(kRemoteOpen, kLircdataOpen, kLircdataClose) +
                kXmlEscapeGrowth * (remote.name.size() + remote.type.size());
  for (const RemoteParam& p : remote.params)
    room += literal_room(kParamOpen, kParamValue) + std::strlen(p.name) +
            kLongDecimalRoom;
  return room;
}

void compose_remote(Composer& out, const RemoteInfo& remote) {
  out.literal(kRemoteOpen);
  out.escaped(remote.name);
  out.literal(kLircdataOpen);
  out.escaped(remote.type);
  for (const RemoteParam& p : remote.params) {
    out.literal(kParamOpen);
    out.bytes(p.name);
    out.literal(kParamValue);
    out.long_decimal(p.value);
  }
  out.literal(kLircdataClose);
}

class XmlDocumentWriter : public Writer {
 public:
  explicit XmlDocumentWriter(std::string output) : output_(std::move(output)) {}

  void begin_file(const FileInfo& file) override {
    if (!out_.open(output_))
      fatal("Cannot open %s for writing, exiting.\n", output_.c_str());
    std::string text = "<lircremotes";
    append_attribute(text, "creation-date", file.creation_date);
    append_attribute(text, "creator", file.creator);
    append_attribute(text, "lircversion", file.lirc_version);
    append_attribute(text, "tavrel_version", file.program_version);
    append_attribute(text, "configfile", file.configfile);
    append_attribute(text, "vespin_version", file.decoder_version);
    text += ">\n";
    out_.write(text);
  }

  // Composed ahead of the remote's code elements and written with them,
  // as its closing tag.
  void begin_remote(const RemoteInfo& remote) override {
    Composer out(text_, used_, remote_room(remote));
    compose_remote(out, remote);
  }

  // One code's element, composed after the elements before it; they are
  // written together once they fill kWriteBytes.
  void code(const CodeInfo& code) override {
    {
      Composer out(text_, used_, code_room(code));
      compose_code(out, code);
    }
    if (used_ >= kWriteBytes) write_composed();
  }

  void end_remote() override {
    Composer out(text_, used_, literal_room(kRemoteClose));
    out.literal(kRemoteClose);
  }

  void end_file() override {
    write_composed();
    out_.write("</lircremotes>\n");
    out_.close();
  }

 private:
  // Elements are written in pieces of about this size, which the output
  // writes without copying them into its buffer.
  static constexpr size_t kWriteBytes = kOutputBuffer;

  void write_composed() {
    if (used_ == 0) return;
    out_.write(std::string_view(text_.data(), used_));
    used_ = 0;
  }

  std::string output_;
  XmlOutput out_;
  std::string text_;  // elements not yet written, and room for more
  size_t used_ = 0;   // bytes of text_ written into
};

}  // namespace

std::unique_ptr<Writer> make_xml_writer(const std::string& output) {
  return std::make_unique<XmlDocumentWriter>(output);
}

namespace {

// Appends what compose writes, in room for it, to text.
template <typename Compose>
void append_composed(std::string& text, size_t room, Compose compose) {
  size_t used = text.size();
  text.resize(used + room);
  {
    Composer out(text, used, room);
    compose(out);
  }
  text.resize(used);
}

}  // namespace

void append_codeno(std::string& text, uint32_t codeno) {
  append_composed(text, kCodenoRoom,
                  [codeno](Composer& out) { out.codeno(codeno); });
}

void append_decoding_element(std::string& text, const Decoding& d) {
  append_composed(text, decoding_room(d),
                  [&d](Composer& out) { compose_decoding(out, d); });
}

}  // namespace tavrel
