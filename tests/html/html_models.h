// Hand-made conversion models for the HTML writer tests and the sample
// pages of the browser test: a NEC remote, a raw-codes remote and a remote
// whose names attack the markup.
#ifndef TAVREL_TESTS_HTML_HTML_MODELS_H
#define TAVREL_TESTS_HTML_HTML_MODELS_H

#include <string>
#include <vector>

#include "conversion_model.h"
#include "model_fixture.h"

namespace hm {

using wt::Model;

// A NEC television remote of codes codes, each with its NEC1 decoding.
Model nec_model(int codes = 10);
// A learned raw-codes remote: a fan with three codes, one not decoded, and
// one code LIRC could not render.
Model raw_model();
// A remote whose file, remote, code, protocol and misc texts hold markup,
// quotes, ampersands, controls and bytes that are not UTF-8.
Model hostile_model();

// The hostile names of hostile_model(), as a browser shows them (bytes
// that are not UTF-8 read as Latin-1, forbidden controls as U+FFFD).
std::vector<std::string> hostile_names_shown();

// The page of the model as the HTML writer writes it to path.
void write_page(const Model& model, const std::string& path);

// The Pronto words of durations at freq, as the model carries them.
std::string pronto_words(int freq, const std::vector<int>& durations,
                         int min_remaining_gap);

// How often what occurs in text.
size_t count(const std::string& text, const std::string& what);

// The value of a page summary's count with this label; "<none>" if absent.
std::string summary_count(const std::string& page, const std::string& label);

// The first tag of a page with an event handler or style attribute, or
// empty. Escaped text holds no "<", so every tag is the writer's own.
std::string handler_or_style(const std::string& page);

}  // namespace hm

#endif  // TAVREL_TESTS_HTML_HTML_MODELS_H
