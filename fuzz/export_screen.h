// The screen of the export fuzz target: the configuration texts on which
// the LIRC library is known to crash or may hang. A fork per input would
// make the target slow, so the texts are parsed in process, except these:
//  - a text with an include is read in the driver's probe child first,
//    with its time limit (an included device may never end, an included
//    file may hold any shape);
//  - a text that may hold a remote whose flags name raw codes and that has
//    a repeat frame and a codes section (not raw_codes) — the library
//    follows the codes' missing signal data — is skipped: tavrel's guard
//    refuses it, as its own tests show.
// A raw-codes remote without any code list is kept from the library by the
// driver's ConfigInput. A crash on any other text is a finding: a shape
// neither this screen nor the driver knew.
#ifndef TAVREL_FUZZ_EXPORT_SCREEN_H
#define TAVREL_FUZZ_EXPORT_SCREEN_H

#include <cctype>
#include <string_view>

namespace efuzz {

enum class Screen { kInProcess, kProbe, kSkip };

// The words that matter, each seen anywhere in the text as a whole word
// in any case: a text is rather screened once too often than parsed in
// process unsafely.
inline Screen screen(std::string_view text) {
  bool include = false, raw = false, codes = false, repeat = false;
  auto is_word_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  auto same = [](std::string_view word, std::string_view lower) {
    if (word.size() != lower.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(word[k])) != lower[k])
        return false;
    return true;
  };
  for (size_t at = 0; at < text.size();) {
    if (!is_word_char(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && is_word_char(text[end])) ++end;
    std::string_view word = text.substr(at, end - at);
    include = include || same(word, "include");
    raw = raw || same(word, "raw_codes");
    codes = codes || same(word, "codes");
    repeat = repeat || same(word, "repeat");
    at = end;
  }
  if (include) return Screen::kProbe;
  if (raw && codes && repeat) return Screen::kSkip;
  return Screen::kInProcess;
}

}  // namespace efuzz

#endif  // TAVREL_FUZZ_EXPORT_SCREEN_H
