// SPDX-License-Identifier: GPL-2.0-or-later
// The parts every HTML page of tavrel shares: its head with the content
// security policy, its one inline style and script, and the escaping of
// configuration texts into markup and links.
//
// The policy allows no resource at all and exactly the one style and the
// one script below, by their SHA-256 hashes, so a name that slipped into
// markup still could not run or load anything. Both are the same on every
// page, so their hashes are computed once.
#ifndef TAVREL_TOOLS_WRITERS_HTML_PAGE_H
#define TAVREL_TOOLS_WRITERS_HTML_PAGE_H

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace tavrel {

// The text of the inline style and script element of every page.
std::string_view html_style();
std::string_view html_script();

// The value of the Content-Security-Policy of every page.
const std::string& html_policy();

// From "<!DOCTYPE html>" to the opening body tag: the policy first in the
// head, then the character set, the title (a text) and the style.
std::string html_head(std::string_view title);

// The script and the closing tags.
std::string html_tail();

// A configuration text as HTML text or double-quoted attribute value:
// markup characters become references and bytes that are not UTF-8 are
// read as Latin-1, so a name is always shown and never parsed.
std::string html_text(std::string_view text);

// A relative path as a link target: every byte but letters, digits, "-._~"
// and "/" percent-encoded (so no scheme, query or fragment can appear), and
// "./" in front of a path that starts with "/". The result holds no
// character that markup gives a meaning to.
std::string link_target(std::string_view path);

// Protocol counts as a list of filter buttons, the most frequent first
// (ties by name), each with its count.
std::string protocol_list(const std::map<std::string, long long>& protocols);

// The summary section of a page: the counts with their labels, then the
// protocol list.
std::string summary_section(
    std::initializer_list<std::pair<const char*, long long>> counts,
    const std::map<std::string, long long>& protocols);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_HTML_PAGE_H
