/*
 * Checks the fixed frame of the HTML pages and the small text helpers used in them. The content
 * security policy names the inline style and script by hash, so the tests cut both out of a
 * finished page and compare them and their hashes with what the policy says. The other tests
 * compare escaped titles, encoded link targets and the sorted protocol list with results worked
 * out by hand.
 */
#include "html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "sha256.h"

namespace {

using tavrel::html_head;
using tavrel::html_policy;
using tavrel::html_tail;

// The text between open and the following close in page.
std::string between(const std::string& page, const std::string& open,
                    const std::string& close) {
  // Gives an empty string if the opening text is missing. If only the closing text is missing, the
  // length becomes huge and substr() returns everything up to the end.
  size_t begin = page.find(open);
  if (begin == std::string::npos) return "";
  begin += open.size();
  return page.substr(begin, page.find(close, begin) - begin);
}

TEST(HtmlPolicy, AllowsNothingButTheOwnStyleAndScript) {
  std::string policy = html_policy();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(policy.rfind("default-src 'none'; ", 0), 0u) << policy;
  // Without its two hashes, whose letters could spell anything.
  for (std::string_view text : {tavrel::html_script(), tavrel::html_style()}) {
    std::string source = tavrel::csp_hash_source(text);
    size_t at = policy.find(source);
    ASSERT_NE(at, std::string::npos);
    // The replacement shortens the policy, so the next hash is searched for afresh in the changed
    // string.
    policy.replace(at, source.size(), "H");
  }
  EXPECT_NE(policy.find("; base-uri 'none'"), std::string::npos);
  EXPECT_NE(policy.find("; form-action 'none'"), std::string::npos);
  for (const char* loose : {"unsafe", "*", "http", "data:", "self"})
    EXPECT_EQ(policy.find(loose), std::string::npos) << loose;
}

// The policy's hashes must be those of the texts the page really carries,
// byte for byte, or the browser refuses both.
TEST(HtmlPolicy, HashesMatchTheInlineElements) {
  std::string page = html_head("t") + html_tail();
  std::string style = between(page, "<style>", "</style>");
  std::string script = between(page, "<script>", "</script>");
  EXPECT_EQ(style, tavrel::html_style());
  EXPECT_EQ(script, tavrel::html_script());
  // Compares the whole policy, so a directive added, dropped or moved fails here too.
  EXPECT_EQ(html_policy(), "default-src 'none'; script-src " +
                               tavrel::csp_hash_source(script) +
                               "; style-src " + tavrel::csp_hash_source(style) +
                               "; base-uri 'none'; form-action 'none'");
}

// A policy in a meta element governs only what follows it, so nothing may be placed before it in
// the head.
TEST(HtmlHead, PolicyIsTheFirstElementOfTheHead) {
  std::string head = html_head("x");
  std::string first = between(head, "<head>\n", "\n");
  EXPECT_EQ(first, "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                       html_policy() + "\">");
}

TEST(HtmlHead, TitleIsText) {
  EXPECT_EQ(between(html_head("<b>a&b</b>"), "<title>", "</title>"),
            "&lt;b&gt;a&amp;b&lt;/b&gt;");
}

// Neither inline text may end its own element early, nor hold a quote
// that would end the policy attribute if a hash were ever inlined.
TEST(HtmlAssets, CannotCloseTheirElement) {
  EXPECT_EQ(tavrel::html_script().find("</"), std::string::npos);
  EXPECT_EQ(tavrel::html_style().find("</"), std::string::npos);
  // In a script, "<!--" followed by "<script" makes the HTML parser pass over the next closing
  // tag.
  EXPECT_EQ(tavrel::html_script().find("<!--"), std::string::npos);
}

// Encoding goes byte by byte, so invalid UTF-8 passes through as well: 0xE9 gives %E9. The percent
// sign is itself encoded, which keeps "100%" from being read as an escape. A leading slash gets
// "./" in front so that the link stays relative, and an empty path stays empty.
TEST(LinkTarget, EncodesEverythingButPathCharacters) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"sony/RM-ED009.html", "sony/RM-ED009.html"},
      {"a b/c~d_e-f.html", "a%20b/c~d_e-f.html"},
      {"javascript:alert(1)", "javascript%3Aalert%281%29"},
      {"x.html?q=1#top", "x.html%3Fq%3D1%23top"},
      {"\"><script>", "%22%3E%3Cscript%3E"},
      {"100%.html", "100%25.html"},
      {"/etc/passwd", ".//etc/passwd"},
      {"//host/share", ".///host/share"},
      {"Caf\xE9\xC3\xA9", "Caf%E9%C3%A9"},
      {"back\\slash&amp", "back%5Cslash%26amp"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tavrel::link_target(c.in), c.out) << c.in;
}

// Two protocols share the count 3, so their names decide: "<x>" sorts before "RC5". It is searched
// for in its escaped form, as the list is ready-made markup.
TEST(ProtocolList, MostFrequentFirstThenByName) {
  std::string list =
      tavrel::protocol_list({{"RC5", 3}, {"NEC1", 7}, {"<x>", 3}});
  size_t nec = list.find(">NEC1<"), x = list.find(">&lt;x&gt;<"),
         rc5 = list.find(">RC5<");
  ASSERT_NE(x, std::string::npos) << list;
  EXPECT_LT(nec, x);
  EXPECT_LT(x, rc5);
  EXPECT_NE(list.find(">NEC1</button> <b>7</b>"), std::string::npos) << list;
}

}  // namespace
