// SPDX-License-Identifier: GPL-2.0-or-later
// Each writer on its own, fed hand-made models: the exact files it
// writes, what it says on standard error, and how it ends on output that
// cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "broadlink_writer.h"
#include "flipper_writer.h"
#include "formats.h"
#include "irdb_writer.h"
#include "json_writer.h"
#include "model_fixture.h"
#include "xml_document_writer.h"
#include "xml_writer.h"

namespace {

using tavrel::Writer;

// Two uppercase hexadecimal digits of a byte.
std::string hex2(int byte) {
  // Room for two digits and the terminating NUL. The widest-elements test passes 0xFF - k with k
  // up to 199, so values here run from 0xFF down to 0x38 and always fit.
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// Two remotes whose names differ only in letter case; a name repeated in
// one remote; a code without a decoding, one with only an uncertain
// decoding and one LIRC could not render; names with CSV, JSON and XML
// specials and a byte that is not UTF-8.
wt::Model sample() {
  // The expected texts in kCases are written against this model, so changing any name, number or
  // order here means changing every row there.
  wt::Model m;
  m.file = wt::file_info();
  wt::RemoteModel tv{wt::remote("TV"), {}};
  // Two certain decodings: XML and JSON list both, while the IRDB row takes the first
  // (NEC,4,-1,8). The subdevice of -1 appears as -1 in XML and CSV but as null in JSON.
  tv.codes.push_back(wt::rendered(
      "KEY_POWER", 0x10EF, {9000, 4500, 560}, 40000,
      {wt::decoding("NEC", 4, -1, 8, 239), wt::decoding("X", 1, 2, 3)}));
  tv.codes.back().ccf = "0000 006d 0002 0000 0156 00ab 0015 05f1";
  // The uncertain "NEC?" stands before the certain RC5, so the IRDB writer has to pass over the
  // first decoding to reach the row KEY_SLEEP,RC5,5,-1,12.
  tv.codes.push_back(wt::rendered(
      "KEY_SLEEP", 1, {560, 560, 560}, 1000,
      {wt::decoding("NEC?", 1, 2, 3), wt::decoding("RC5", 5, -1, 12)}));
  tv.codes.back().ccf = "0000 006d 0002 0000 0015 0015 0015 0026";
  // This repeats the name KEY_SLEEP with a single uncertain decoding. IRDB therefore leaves the
  // code out, and Broadlink, which uses names as object keys, has to call it "KEY_SLEEP (2)". XML,
  // JSON and Flipper repeat the name unchanged.
  tv.codes.push_back(wt::rendered("KEY_SLEEP", 2, {560, 1690, 560}, 1000,
                                  {wt::decoding("Sony?", 1, -1, 2)}));
  tv.codes.back().ccf = "0000 006d 0002 0000 0015 0040 0015 0026";
  // A failed code has a length but no durations or decodings. It becomes a failedcode element in
  // XML and "rendered": false in JSON. The other three writers leave it out and count it on
  // standard error; IRDB counts it together with the second KEY_SLEEP, which makes 2.
  tv.codes.push_back(wt::failed("KEY_BAD", 3, 7));
  m.remotes.push_back(tv);
  // The folder writers name this remote's file "tv (2)", since "TV" and "tv" would be one file
  // where letter case is ignored. Broadlink keeps both names, as JSON keys differ by case. The 56
  // kHz carrier brings out Broadlink's note about codes written without their carrier.
  wt::RemoteModel lower{wt::remote("tv", 56000), {}};
  // The lone byte E9 comes out as the UTF-8 pair C3 A9 in XML, JSON, IRDB and Broadlink, and as
  // "_" in Flipper. The code number has all of its low 32 bits set, so a sign extension on the way
  // to the 16 digits would show up as leading Fs.
  lower.codes.push_back(wt::rendered("A,\"b\"<&>\xE9", 0xFFFFFFFF,
                                     {100, 200, 300}, 400,
                                     {wt::decoding("Fa,ke", 1, -1, 2)}));
  lower.codes.back().ccf = "0000 004a 0002 0000 0006 000b 0011 0016";
  // The code carries a frequency of its own beside the remote's, and both are given the same value
  // here.
  lower.codes.back().freq = 56000;
  m.remotes.push_back(lower);
  return m;
}

// One writer with everything it should produce from sample(). The exact-output test uses all the
// fields, and the full-disk test uses format and make with its own path.
struct Case {
  // This must be a name that find_format() knows, because the full-disk test dereferences the
  // result unchecked. It also labels failed expectations.
  const char* format;
  std::function<std::unique_ptr<Writer>(const std::string&)> make;
  const char* output;  // file or folder below the scratch folder
  // Relative path to whole content. The map is compared in one piece, so a stray or missing file
  // fails the test just as a wrong byte does.
  std::map<std::string, std::string> files;  // below the scratch folder
  // The complete standard error text; empty means the writer must stay silent.
  std::string err;
};

// A new row is picked up by both tests that loop over this table. The shorter Broadlink codes
// follow the pattern worked out for KEY_POWER: the second KEY_SLEEP is 26 00 04 00, then 11 33 11
// 1E for 560, 1690, 560 and 1000 us (17, 51, 17 and 30 ticks), then zeros up to 16 bytes.
const Case kCases[] = {
    {"xml",
     tavrel::make_xml_writer,
     "out.xml",
     {{"out.xml",
       "<lircremotes creation-date=\"Thu Jan  1 00:00:00 1970\" "
       "creator=\"A. User\" lircversion=\"0.9.0\" tavrel_version=\"0.1.2\" "
       "configfile=\"remotes.conf\" vespin_version=\"2.43\">\n"
       "  <remote name=\"TV\">\n"
       "    <lircdata type=\"SPACE_ENC\" bits=\"16\" freq=\"38000\" "
       "pre_data=\"-1\"/>\n"
       "    <code name=\"KEY_POWER\" codeno=\"0x00000000000010EF\">\n"
       "      <decoding protocol=\"NEC\" device=\"4\" subdevice=\"-1\" "
       "obc=\"8\" hex0=\"239\" hex1=\"-1\" hex2=\"-1\" hex3=\"-1\" misc=\"\" "
       "error=\"\"/>\n"
       "      <decoding protocol=\"X\" device=\"1\" subdevice=\"2\" "
       "obc=\"3\" hex0=\"-1\" hex1=\"-1\" hex2=\"-1\" hex3=\"-1\" misc=\"\" "
       "error=\"\"/>\n"
       "      <ccf>0000 006d 0002 0000 0156 00ab 0015 05f1</ccf>\n"
       "    </code>\n"
       "    <code name=\"KEY_SLEEP\" codeno=\"0x0000000000000001\">\n"
       "      <decoding protocol=\"NEC?\" device=\"1\" subdevice=\"2\" "
       "obc=\"3\" hex0=\"-1\" hex1=\"-1\" hex2=\"-1\" hex3=\"-1\" misc=\"\" "
       "error=\"\"/>\n"
       "      <decoding protocol=\"RC5\" device=\"5\" subdevice=\"-1\" "
       "obc=\"12\" hex0=\"-1\" hex1=\"-1\" hex2=\"-1\" hex3=\"-1\" misc=\"\" "
       "error=\"\"/>\n"
       "      <ccf>0000 006d 0002 0000 0015 0015 0015 0026</ccf>\n"
       "    </code>\n"
       "    <code name=\"KEY_SLEEP\" codeno=\"0x0000000000000002\">\n"
       "      <decoding protocol=\"Sony?\" device=\"1\" subdevice=\"-1\" "
       "obc=\"2\" hex0=\"-1\" hex1=\"-1\" hex2=\"-1\" hex3=\"-1\" misc=\"\" "
       "error=\"\"/>\n"
       "      <ccf>0000 006d 0002 0000 0015 0040 0015 0026</ccf>\n"
       "    </code>\n"
       "    <failedcode name=\"KEY_BAD\" codeno=\"0x0000000000000003\" "
       "length=\"7\"/>\n"
       "  </remote>\n"
       "  <remote name=\"tv\">\n"
       "    <lircdata type=\"SPACE_ENC\" bits=\"16\" freq=\"56000\" "
       "pre_data=\"-1\"/>\n"
       "    <code name=\"A,&quot;b&quot;&lt;&amp;&gt;\xC3\xA9\" "
       "codeno=\"0x00000000FFFFFFFF\">\n"
       "      <decoding protocol=\"Fa,ke\" device=\"1\" subdevice=\"-1\" "
       "obc=\"2\" hex0=\"-1\" hex1=\"-1\" hex2=\"-1\" hex3=\"-1\" misc=\"\" "
       "error=\"\"/>\n"
       "      <ccf>0000 004a 0002 0000 0006 000b 0011 0016</ccf>\n"
       "    </code>\n"
       "  </remote>\n"
       "</lircremotes>\n"}},
     ""},
    {"json",
     tavrel::make_json_writer,
     "out.json",
     {{"out.json",
       "{\n"
       "  \"creation-date\": \"Thu Jan  1 00:00:00 1970\",\n"
       "  \"creator\": \"A. User\",\n"
       "  \"lircversion\": \"0.9.0\",\n"
       "  \"tavrel_version\": \"0.1.2\",\n"
       "  \"configfile\": \"remotes.conf\",\n"
       "  \"vespin_version\": \"2.43\",\n"
       "  \"remotes\": [\n"
       "    {\n"
       "      \"name\": \"TV\",\n"
       "      \"lircdata\": {\"type\": \"SPACE_ENC\", \"bits\": 16, "
       "\"freq\": 38000, \"pre_data\": -1},\n"
       "      \"codes\": [\n"
       "        {\"name\": \"KEY_POWER\", \"codeno\": \"0x00000000000010EF\", "
       "\"rendered\": true, \"decodings\": [{\"protocol\": \"NEC\", "
       "\"device\": 4, \"subdevice\": null, \"obc\": 8, \"hex0\": 239, "
       "\"hex1\": null, \"hex2\": null, \"hex3\": null, \"misc\": \"\", "
       "\"error\": \"\"}, {\"protocol\": \"X\", \"device\": 1, "
       "\"subdevice\": 2, \"obc\": 3, \"hex0\": null, \"hex1\": null, "
       "\"hex2\": null, \"hex3\": null, \"misc\": \"\", \"error\": \"\"}], "
       "\"ccf\": \"0000 006d 0002 0000 0156 00ab 0015 05f1\", "
       "\"durations\": [9000, 4500, 560], \"min_remaining_gap\": 40000},\n"
       "        {\"name\": \"KEY_SLEEP\", \"codeno\": \"0x0000000000000001\", "
       "\"rendered\": true, \"decodings\": [{\"protocol\": \"NEC?\", "
       "\"device\": 1, \"subdevice\": 2, \"obc\": 3, \"hex0\": null, "
       "\"hex1\": null, \"hex2\": null, \"hex3\": null, \"misc\": \"\", "
       "\"error\": \"\"}, {\"protocol\": \"RC5\", \"device\": 5, "
       "\"subdevice\": null, \"obc\": 12, \"hex0\": null, \"hex1\": null, "
       "\"hex2\": null, \"hex3\": null, \"misc\": \"\", \"error\": \"\"}], "
       "\"ccf\": \"0000 006d 0002 0000 0015 0015 0015 0026\", "
       "\"durations\": [560, 560, 560], \"min_remaining_gap\": 1000},\n"
       "        {\"name\": \"KEY_SLEEP\", \"codeno\": \"0x0000000000000002\", "
       "\"rendered\": true, \"decodings\": [{\"protocol\": \"Sony?\", "
       "\"device\": 1, \"subdevice\": null, \"obc\": 2, \"hex0\": null, "
       "\"hex1\": null, \"hex2\": null, \"hex3\": null, \"misc\": \"\", "
       "\"error\": \"\"}], "
       "\"ccf\": \"0000 006d 0002 0000 0015 0040 0015 0026\", "
       "\"durations\": [560, 1690, 560], \"min_remaining_gap\": 1000},\n"
       "        {\"name\": \"KEY_BAD\", \"codeno\": \"0x0000000000000003\", "
       "\"rendered\": false, \"length\": 7}\n"
       "      ]},\n"
       "    {\n"
       "      \"name\": \"tv\",\n"
       "      \"lircdata\": {\"type\": \"SPACE_ENC\", \"bits\": 16, "
       "\"freq\": 56000, \"pre_data\": -1},\n"
       "      \"codes\": [\n"
       "        {\"name\": \"A,\\\"b\\\"<&>\xC3\xA9\", "
       "\"codeno\": \"0x00000000FFFFFFFF\", \"rendered\": true, "
       "\"decodings\": [{\"protocol\": \"Fa,ke\", \"device\": 1, "
       "\"subdevice\": null, \"obc\": 2, \"hex0\": null, \"hex1\": null, "
       "\"hex2\": null, \"hex3\": null, \"misc\": \"\", \"error\": \"\"}], "
       "\"ccf\": \"0000 004a 0002 0000 0006 000b 0011 0016\", "
       "\"durations\": [100, 200, 300], \"min_remaining_gap\": 400}\n"
       "      ]}\n"
       "  ]\n"
       "}\n"}},
     ""},
    {"flipper",
     tavrel::make_flipper_writer,
     "folder",
     // The hand-made durations are no protocol's frames: all raw.
     {{"folder/TV.ir",
       "Filetype: IR signals file\nVersion: 1\n"
       "#\nname: KEY_POWER\ntype: raw\nfrequency: 38000\n"
       "duty_cycle: 0.330000\ndata: 9000 4500 560\n"
       "#\nname: KEY_SLEEP\ntype: raw\nfrequency: 38000\n"
       "duty_cycle: 0.330000\ndata: 560 560 560\n"
       "#\nname: KEY_SLEEP\ntype: raw\nfrequency: 38000\n"
       "duty_cycle: 0.330000\ndata: 560 1690 560\n"},
      {"folder/tv (2).ir",
       "Filetype: IR signals file\nVersion: 1\n"
       "#\nname: A,\"b\"<&>_\ntype: raw\nfrequency: 56000\n"
       "duty_cycle: 0.330000\ndata: 100 200 300\n"}},
     "tavrel: flipper: 4 of 5 codes written raw; left out 1 code LIRC could "
     "not render\n"},
    {"irdb",
     tavrel::make_irdb_writer,
     "folder/sub",
     {{"folder/sub/TV.csv",
       "functionname,protocol,device,subdevice,function\n"
       "KEY_POWER,NEC,4,-1,8\n"
       "KEY_SLEEP,RC5,5,-1,12\n"},
      {"folder/sub/tv (2).csv",
       "functionname,protocol,device,subdevice,function\n"
       "\"A,\"\"b\"\"<&>\xC3\xA9\",\"Fa,ke\",1,-1,2\n"}},
     "tavrel: IRDB files: left out 2 codes without a certain decoding\n"},
    {"broadlink",
     tavrel::make_broadlink_writer,
     "out.broadlink.json",
     {{"out.broadlink.json",
       // KEY_POWER: 0x26 0 8 0, then 9000 us = 274 ticks (00 01 12),
       // 4500 us = 137 (89), 560 us = 17 (11), 40000 us = 1218
       // (00 04 C2), four zero bytes.
       "{\n"
       "  \"TV\": {\n"
       "    \"KEY_POWER\": \"JgAIAAABEokRAATCAAAAAA==\",\n"
       "    \"KEY_SLEEP\": \"JgAEABERER4AAAAAAAAAAA==\",\n"
       "    \"KEY_SLEEP (2)\": \"JgAEABEzER4AAAAAAAAAAA==\"\n"
       "  },\n"
       "  \"tv\": {\n"
       "    \"A,\\\"b\\\"<&>\xC3\xA9\": \"JgAEAAMGCQwAAAAAAAAAAA==\"\n"
       "  }\n"
       "}\n"}},
     "tavrel: Broadlink codes: left out 1 code LIRC could not render; 1 code "
     "written "
     "without its carrier (far from 38 kHz or unmodulated)\n"},
};

}  // namespace

// Feeds the same model to each writer and compares both the folder tree and standard error with
// the table row.
TEST(Writers, ExactOutputOfAHandMadeModel) {
  for (const Case& c : kCases) {
    // A new folder for each case, so files_below() sees nothing from the writer before.
    wt::Scratch dir;
    std::unique_ptr<Writer> writer = c.make(dir / c.output);
    // Capturing starts after the writer is made, so the comparison covers what is printed while
    // the model is fed.
    testing::internal::CaptureStderr();
    wt::feed(*writer, sample());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.format;
    // The writer still exists at this point, so feeding the model must itself bring the output to
    // its final state; nothing may be left for the destructor to write.
    EXPECT_EQ(wt::files_below(dir.path()), c.files) << c.format;
  }
}

// The XML document's remote and code elements at their widest: texts that
// escape to six bytes a byte, the widest numbers, and enough codes that the
// document is written in several pieces; compared with elements put together
// here one attribute at a time.
TEST(Writers, XmlElementsAtTheirWidestAndInManyPieces) {
  // The longest int in decimal: "-2147483648" takes 11 characters, one more than the largest
  // positive value.
  constexpr int kMin = std::numeric_limits<int>::min();
  // Each quote becomes the six bytes of "&quot;", so 255 of them grow to 1530. The escaped form is
  // built here by hand, so that the expectation does not depend on the escaping being tested.
  const std::string quotes(255, '"'), escaped = [&] {
    std::string e;
    for (size_t k = 0; k < quotes.size(); ++k) e += "&quot;";
    return e;
  }();
  tavrel::Decoding widest = wt::decoding(quotes, kMin, kMin, kMin, kMin);
  // Replaces all four hex values, including the one set through wt::decoding() above, to mix both
  // extremes with -1 and an ordinary two-digit number.
  widest.hex = {kMin, 2147483647, -1, 10};
  widest.misc = widest.error = quotes;
  const std::string widest_element =
      "      <decoding protocol=\"" + escaped +
      "\" device=\"-2147483648\" subdevice=\"-2147483648\" "
      "obc=\"-2147483648\" hex0=\"-2147483648\" hex1=\"2147483647\" "
      "hex2=\"-1\" hex3=\"10\" misc=\"" +
      escaped + "\" error=\"" + escaped + "\"/>\n";

  // One remote without codes; the loop below adds them in step with the expected text.
  wt::Model m{wt::file_info(), {{wt::remote(quotes), {}}}};
  m.remotes[0].info.type = quotes;
  // These two parameters replace the fixture's own, so the expected lircdata element has just
  // type, bits and gap. The values are the two ends of long long, 20 and 19 characters long.
  m.remotes[0].info.params = {{"bits", std::numeric_limits<long long>::min()},
                              {"gap", std::numeric_limits<long long>::max()}};
  // The expectation begins at the remote element; the document's root element is skipped further
  // down.
  std::string expected_codes =
      "  <remote name=\"" + escaped + "\">\n    <lircdata type=\"" + escaped +
      "\" bits=\"-9223372036854775808\" gap=\"9223372036854775807\"/>\n";
  constexpr int kCodes = 200;  // some 300 KiB of elements
  // The model and the expected text grow together, one code at a time. With k % 3 decodings the
  // elements come in three very different lengths, so the borders between written pieces do not
  // keep falling at the same place in an element.
  for (int k = 0; k < kCodes; ++k) {
    // Since k stays below 256, only the last byte of the number changes: k = 199 gives 0xFFFFFF38.
    // That is why the expected text can fix the first six Fs and take the rest from hex2(0xFF -
    // k).
    tavrel::CodeInfo c =
        wt::rendered(quotes, 0xFFFFFFFFu - k, {560}, 1000,
                     std::vector<tavrel::Decoding>(k % 3, widest));
    c.ccf = "0000 006d 0001 0000 0015 0026";
    m.remotes[0].codes.push_back(c);
    expected_codes += "    <code name=\"" + escaped + "\" codeno=\"0x00000000" +
                      "FFFFFF" + hex2(0xFF - k) + "\">\n";
    for (int d = 0; d < k % 3; ++d) expected_codes += widest_element;
    expected_codes += "      <ccf>" + c.ccf + "</ccf>\n    </code>\n";
  }
  // A failed code closes the remote, joining the smallest code number, still padded to 16 digits,
  // with the widest length.
  m.remotes[0].codes.push_back(wt::failed(quotes, 0, kMin));
  expected_codes +=
      "    <failedcode name=\"" + escaped +
      "\" codeno=\"0x0000000000000000\" length=\"-2147483648\"/>\n";

  wt::Scratch dir;
  std::unique_ptr<Writer> writer = tavrel::make_xml_writer(dir / "out.xml");
  wt::feed(*writer, m);
  const std::string doc = wt::files_below(dir.path())["out.xml"];
  // Skips the root element, whose attributes the exact-output test already covers. The assertion
  // has to come first, because substr() throws when given npos.
  const size_t start = doc.find("  <remote ");
  ASSERT_NE(start, std::string::npos);
  // Comparing through to the end of the document also checks the closing tags and that nothing
  // follows them.
  EXPECT_EQ(doc.substr(start),
            expected_codes + "  </remote>\n</lircremotes>\n");
}

// Goes through formats() rather than kCases, so a format added to the table is tested without a
// row of its own.
TEST(Writers, EveryFormatOfTheTableWritesAnEmptyConversion) {
  // No remote at all (a -r that matched none): still a whole output.
  for (const tavrel::Format& f : tavrel::formats()) {
    wt::Scratch dir;
    std::string out = dir / (std::string("out") + f.extension);
    wt::Model empty{wt::file_info(), {}};
    std::unique_ptr<Writer> writer = f.make(out);
    wt::feed(*writer, empty);
    // stat() succeeds for a file and for a folder alike, which suits single-file and per-remote
    // formats. Only the existence of the output is checked, not its content.
    struct stat st;
    EXPECT_EQ(::stat(out.c_str(), &st), 0) << f.name;
  }
}

// /dev/full can be opened, but writing to it fails with ENOSPC. EXPECT_EXIT runs the block in a
// child process, so the writer's exit does not end the test program.
TEST(WritersDeathTest, FullDiskEndsTheRun) {
  for (const Case& c : kCases) {
    if (tavrel::find_format(c.format)->layout == tavrel::Layout::kPerRemote)
      continue;  // writes a folder
    // The pattern is anchored at both ends, so the error must be all the child prints. A notice
    // about left-out codes, such as Broadlink's, may not appear before it.
    EXPECT_EXIT(
        {
          std::unique_ptr<Writer> writer = c.make("/dev/full");
          wt::feed(*writer, sample());
        },
        testing::ExitedWithCode(1),
        "^Cannot write /dev/full: No space left on device, exiting.\n$")
        << c.format;
  }
}

TEST(WritersDeathTest, FullDiskEndsARunOfPiecesPastTheBuffer) {
  // Pieces of the buffer's size and more are written without it, one
  // after what the buffer holds.
  for (size_t size : {tavrel::kOutputBuffer - 1, tavrel::kOutputBuffer,
                      3 * tavrel::kOutputBuffer + 1})
    EXPECT_EXIT(
        {
          tavrel::XmlOutput out;
          if (!out.open("/dev/full")) std::exit(2);
          out.write("<a>");
          out.write(std::string(size, 'x'));
          out.close();
        },
        testing::ExitedWithCode(1),
        "^Cannot write /dev/full: No space left on device, exiting.\n$")
        << size;
}

TEST(WritersDeathTest, FolderThatCannotBeMade) {
  wt::Scratch dir;
  std::string file = dir / "plain";
  // An empty regular file, put where the writer expects a folder.
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The first path exists but is no folder; the second has a regular file as its parent. Both must
  // end in the same message, each naming the folder that was asked for.
  for (std::string folder : {file, file + "/sub"}) {
    EXPECT_EXIT(
        {
          std::unique_ptr<Writer> writer = tavrel::make_irdb_writer(folder);
          wt::feed(*writer, sample());
        },
        testing::ExitedWithCode(1),
        "^Cannot create folder " + folder + ": Not a directory, exiting.\n$");
  }
}

TEST(WritersDeathTest, FolderThatTakesNoFiles) {
  wt::Scratch dir;
  std::string closed = dir / "closed";
  // Mode 0555 lets the folder be entered and listed but takes no new files. The umask can only
  // remove bits, so it cannot add write permission.
  ASSERT_EQ(::mkdir(closed.c_str(), 0555), 0);
  if (::access((closed + "/.").c_str(), W_OK) == 0)
    GTEST_SKIP() << "running with the right to write anywhere";
  // TV.csv is named because TV is the first remote of sample(), so its file is the first one to be
  // opened.
  EXPECT_EXIT(
      {
        std::unique_ptr<Writer> writer = tavrel::make_irdb_writer(closed);
        wt::feed(*writer, sample());
      },
      testing::ExitedWithCode(1),
      "^Cannot open " + closed + "/TV.csv for writing, exiting.\n$");
}
