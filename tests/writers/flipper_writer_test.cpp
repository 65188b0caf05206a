// The flipper writer over a hand-made model: one file per remote, names
// made unique ignoring case, every code in order, what it says on standard
// error.
#include "flipper_writer.h"

#include <gtest/gtest.h>

#include "model_fixture.h"
#include "writers/flipper_cases.h"
#include "writers/flipper_file_reader.h"

namespace {

// A parsed NEC code, a raw one at the remote's carrier, a repeated name,
// a code LIRC could not render; a second remote whose name differs only in
// letter case, with a code too long for a Flipper.
wt::Model sample() {
  wt::Model m;
  m.file = wt::file_info();
  wt::RemoteModel tv{wt::remote("TV"), {}};
  tavrel::CodeInfo nec =
      ft::renderedCode("KEY_POWER", ft::renderedCase("NEC").durations, 38000);
  tv.codes.push_back(nec);
  tv.codes.push_back(wt::rendered("KEY_SLEEP", 1, {560, 560, 560}, 1000));
  tv.codes.back().freq = 0;  // sent at the remote's carrier
  nec.name = "KEY_SLEEP";
  tv.codes.push_back(nec);
  tv.codes.push_back(wt::failed("KEY_BAD", 3, 7));
  m.remotes.push_back(tv);
  wt::RemoteModel lower{wt::remote("tv", 36000), {}};
  lower.codes.push_back(
      wt::rendered("LONG", 2, std::vector<int>(1025, 500), 1000));
  lower.codes.back().freq = 0;
  m.remotes.push_back(lower);
  return m;
}

TEST(FlipperWriter, FilesOfAHandMadeModel) {
  wt::Scratch dir;
  std::unique_ptr<tavrel::Writer> writer =
      tavrel::make_flipper_writer(dir / "out/sub");
  testing::internal::CaptureStderr();
  wt::feed(*writer, sample());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "flipper: 1 of 5 codes written raw; left out 1 code LIRC could "
            "not render, 1 code over 1024 durations\n");
  const std::string nec =
      "type: parsed\n"
      "protocol: NEC\n"
      "address: 04 00 00 00\n"
      "command: 08 00 00 00\n";
  const std::map<std::string, std::string> want = {
      {"out/sub/TV.ir",
       "Filetype: IR signals file\n"
       "Version: 1\n"
       "#\n"
       "name: KEY_POWER\n" +
           nec +
           "#\n"
           "name: KEY_SLEEP\n"
           "type: raw\n"
           "frequency: 38000\n"
           "duty_cycle: 0.330000\n"
           "data: 560 560 560\n"
           "#\n"
           "name: KEY_SLEEP\n" +
           nec},
      {"out/sub/tv (2).ir", "Filetype: IR signals file\nVersion: 1\n"},
  };
  const std::map<std::string, std::string> files = wt::files_below(dir.path());
  EXPECT_EQ(files, want);
  for (const auto& [path, text] : files)
    EXPECT_NO_THROW(ft::readFlipperFile(text)) << path;
}

TEST(FlipperWriter, SilentWhenEveryCodeIsParsed) {
  wt::Model m;
  m.file = wt::file_info();
  wt::RemoteModel tv{wt::remote("TV"), {}};
  for (const ft::RenderedCase& c : ft::renderedCases())
    if (*c.protocol != '\0')
      tv.codes.push_back(ft::renderedCode(c.label, c.durations, c.freq));
  m.remotes.push_back(tv);
  wt::Scratch dir;
  std::unique_ptr<tavrel::Writer> writer =
      tavrel::make_flipper_writer(dir / "f");
  testing::internal::CaptureStderr();
  wt::feed(*writer, m);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::vector<ft::FileEntry> read =
      ft::readFlipperFile(wt::read_file(dir / "f/TV.ir"));
  ASSERT_EQ(read.size(), tv.codes.size());
  for (const ft::FileEntry& e : read) EXPECT_TRUE(e.parsed) << e.name;
}

}  // namespace
