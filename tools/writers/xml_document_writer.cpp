#include "xml_document_writer.h"

#include <cstdint>

#include "settings.h"
#include "text_forms.h"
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

  void begin_remote(const RemoteInfo& remote) override {
    std::string text = "  <remote name=\"";
    text += xml_escape(remote.name);
    text += "\">\n    <lircdata type=\"";
    text += xml_escape(remote.type);
    text += '"';
    for (const RemoteParam& p : remote.params) {
      text += ' ';
      text += p.name;
      text += "=\"";
      append_decimal(text, p.value);
      text += '"';
    }
    text += "/>\n";
    out_.write(text);
  }

  // One code's element, written with a single write.
  void code(const CodeInfo& code) override {
    std::string& text = text_;
    text.clear();
    if (!code.rendered) {
      text += "    <failedcode name=\"";
      text += xml_escape(code.name);
      text += "\" codeno=\"";
      append_codeno(text, code.codeno);
      text += "\" length=\"";
      append_decimal(text, code.length);
      text += "\"/>\n";
      out_.write(text);
      return;
    }
    text += "    <code name=\"";
    text += xml_escape(code.name);
    text += "\" codeno=\"";
    append_codeno(text, code.codeno);
    text += "\">\n";
    for (const Decoding& d : code.decodings) {
      text += "      ";
      append_decoding_element(text, d);
      text += '\n';
    }
    text += "      <ccf>";
    text += code.ccf;
    text += "</ccf>\n    </code>\n";
    out_.write(text);
  }

  void end_remote() override { out_.write("  </remote>\n"); }

  void end_file() override {
    out_.write("</lircremotes>\n");
    out_.close();
  }

 private:
  std::string output_;
  XmlOutput out_;
  std::string text_;  // the element being composed, its room kept
};

}  // namespace

std::unique_ptr<Writer> make_xml_writer(const std::string& output) {
  return std::make_unique<XmlDocumentWriter>(output);
}

void append_codeno(std::string& text, uint32_t codeno) {
  static const char kDigits[] = "0123456789ABCDEF";
  char digits[16];
  for (int k = 15; k >= 0; --k, codeno >>= 4) digits[k] = kDigits[codeno & 0xF];
  text += "0x";
  text.append(digits, sizeof digits);
}

void append_decoding_element(std::string& text, const Decoding& d) {
  auto number = [&text](const char* attribute, int value) {
    text += attribute;
    append_decimal(text, value);
    text += '"';
  };
  text += "<decoding protocol=\"";
  text += xml_escape(d.protocol);
  text += '"';
  number(" device=\"", d.device);
  number(" subdevice=\"", d.subdevice);
  number(" obc=\"", d.obc);
  number(" hex0=\"", d.hex[0]);
  number(" hex1=\"", d.hex[1]);
  number(" hex2=\"", d.hex[2]);
  number(" hex3=\"", d.hex[3]);
  text += " misc=\"";
  text += xml_escape(d.misc);
  text += "\" error=\"";
  text += xml_escape(d.error);
  text += "\"/>";
}

}  // namespace tavrel
