/*
 * Writes the JSON document piece by piece as the writer's calls arrive, so no tree of it is ever
 * built. Each call appends its part to a string with the helpers above the class and hands it to
 * out_; brackets opened by a begin method are closed by the matching end method. As an element
 * can't know whether another follows, each writes the separator before itself, steered by
 * first_remote_ and first_code_.
 */
#include "json_writer.h"

#include "settings.h"
#include "text_forms.h"
#include "xml_document_writer.h"
#include "xml_writer.h"

namespace tavrel {

namespace {

// The number of a decoding the decoder leaves out.
constexpr int kAbsent = -1;

// A decoding's number: null when the decoder left it out.
void append_optional(std::string& text, int value) {
  // Only exactly -1 becomes null; any other value, negative ones included, is written as a number.
  if (value == kAbsent)
    text += "null";
  else
    append_decimal(text, value);
}

// Appends `"key": value` with a text value.
void append_text(std::string& text, const char* key, const std::string& value) {
  // The key is written unescaped, so it must be a plain literal; only the value goes through
  // json_string.
  text += '"';
  text += key;
  text += "\": ";
  text += json_string(value);
}

void append_decoding(std::string& text, const Decoding& d) {
  static const char* const kHexKeys[] = {"hex0", "hex1", "hex2", "hex3"};
  text += '{';
  append_text(text, "protocol", d.protocol);
  text += ", \"device\": ";
  append_optional(text, d.device);
  text += ", \"subdevice\": ";
  append_optional(text, d.subdevice);
  text += ", \"obc\": ";
  append_optional(text, d.obc);
  for (size_t k = 0; k < d.hex.size(); ++k) {
    text += ", \"";
    text += kHexKeys[k];
    text += "\": ";
    append_optional(text, d.hex[k]);
  }
  text += ", ";
  // misc and error are written even when empty, so every decoding has the same keys.
  append_text(text, "misc", d.misc);
  text += ", ";
  append_text(text, "error", d.error);
  text += '}';
}

class JsonWriter : public Writer {
 public:
  explicit JsonWriter(std::string output) : output_(std::move(output)) {}

  void begin_file(const FileInfo& file) override {
    if (!out_.open(output_))
      fatal("Cannot open %s for writing, exiting.\n", output_.c_str());
    std::string text = "{\n  ";
    append_text(text, "creation-date", file.creation_date);
    text += ",\n  ";
    append_text(text, "creator", file.creator);
    text += ",\n  ";
    append_text(text, "lircversion", file.lirc_version);
    text += ",\n  ";
    append_text(text, "tavrel_version", file.program_version);
    text += ",\n  ";
    append_text(text, "configfile", file.configfile);
    text += ",\n  ";
    append_text(text, "vespin_version", file.decoder_version);
    text += ",\n  \"remotes\": [";
    out_.write(text);
    // Tells begin_remote to leave out the comma, and end_file, if still true, that the array
    // stayed empty.
    first_remote_ = true;
  }

  void begin_remote(const RemoteInfo& remote) override {
    // The comma belongs to the remote before this one, whose closing brace end_remote wrote
    // without it.
    std::string text = first_remote_ ? "\n    {\n      " : ",\n    {\n      ";
    first_remote_ = false;
    append_text(text, "name", remote.name);
    text += ",\n      \"lircdata\": {";
    append_text(text, "type", remote.type);
    for (const RemoteParam& p : remote.params) {
      text += ", \"";
      text += p.name;
      text += "\": ";
      append_decimal(text, p.value);
    }
    text += "},\n      \"codes\": [";
    out_.write(text);
    // Set anew for each remote, since each has its own codes array.
    first_code_ = true;
  }

  void code(const CodeInfo& code) override {
    std::string& text = text_;
    text.assign(first_code_ ? "\n        {" : ",\n        {");
    first_code_ = false;
    append_text(text, "name", code.name);
    text += ", \"codeno\": \"";
    append_codeno(text, code.codeno);
    // The quote opened before the code number is still open here; both the branch and the path
    // after it start by closing it.
    if (!code.rendered) {
      text += "\", \"rendered\": false, \"length\": ";
      append_decimal(text, code.length);
      text += '}';
      out_.write(text);
      return;
    }
    text += "\", \"rendered\": true, \"decodings\": [";
    for (size_t k = 0; k < code.decodings.size(); ++k) {
      if (k > 0) text += ", ";
      append_decoding(text, code.decodings[k]);
    }
    // ccf is copied between the quotes without json_string, so it has to be text that needs no
    // escape in JSON.
    text += "], \"ccf\": \"";
    text += code.ccf;
    text += "\", \"durations\": [";
    for (size_t k = 0; k < code.durations.size(); ++k) {
      if (k > 0) text += ", ";
      append_decimal(text, code.durations[k]);
    }
    text += "], \"min_remaining_gap\": ";
    append_decimal(text, code.min_remaining_gap);
    text += '}';
    out_.write(text);
  }

  // With no codes the array closes on its own line as "[]"; otherwise the bracket goes on a new
  // line below the last code.
  void end_remote() override { out_.write(first_code_ ? "]}" : "\n      ]}"); }

  void end_file() override {
    // first_remote_ is still true only when no remote came, which gives "remotes": [].
    out_.write(first_remote_ ? "]\n}\n" : "\n  ]\n}\n");
    out_.close();
  }

 private:
  std::string output_;
  XmlOutput out_;
  bool first_remote_ = true;
  bool first_code_ = true;
  std::string text_;  // the code being composed, its room kept
};

}  // namespace

std::unique_ptr<Writer> make_json_writer(const std::string& output) {
  return std::make_unique<JsonWriter>(output);
}

}  // namespace tavrel
