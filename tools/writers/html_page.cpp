// SPDX-License-Identifier: GPL-2.0-or-later
#include "html_page.h"

#include <algorithm>
#include <vector>

#include "sha256.h"
#include "xml_writer.h"

namespace tavrel {

namespace {

// The style of every page. Waveforms: marks filled, the pointed duration
// highlighted, shortened durations marked in the warning colour.
constexpr char kStyle[] = R"css(
:root{color-scheme:light dark;--fg:#1d1f22;--bg:#fff;--mute:#62676d;
--line:#dfe2e6;--head:#f3f5f7;--mark:#2160c4;--hl:#f0a020;--cut:#c2362b}
@media (prefers-color-scheme:dark){:root{--fg:#e4e6e9;--bg:#16181b;
--mute:#9aa1a9;--line:#363a40;--head:#212428;--mark:#6fa6ff;--cut:#ff7d6e}}
*{box-sizing:border-box}
body{margin:0;padding:0 1.5rem 2rem;font:14px/1.4 system-ui,sans-serif;
color:var(--fg);background:var(--bg);display:flex;flex-direction:column}
header{order:-2}
#summary{order:-1}
h1{font-size:1.3rem;margin:1rem 0 .3rem;overflow-wrap:anywhere}
h2{font-size:1.1rem;margin:1.2rem 0 .4rem;overflow-wrap:anywhere}
summary{cursor:pointer}
summary h2{display:inline-block}
table{border-collapse:collapse}
th,td{text-align:left;vertical-align:top;padding:.3rem .5rem;
border-bottom:1px solid var(--line)}
thead th{background:var(--head)}
.meta th,.params th{font-weight:normal;color:var(--mute)}
.meta th,.meta td,.params th,.params td{padding:.05rem .4rem;border:0}
.meta td{overflow-wrap:anywhere}
.params td{font-family:ui-monospace,monospace;padding-right:1.2rem}
.params td.z{color:var(--mute)}
caption{text-align:left;padding:.2rem .4rem}
.bar{position:sticky;top:0;z-index:1;background:var(--bg);padding:.5rem 0;
display:flex;gap:1rem;align-items:center;border-bottom:1px solid var(--line)}
#filter{font:inherit;padding:.3rem .5rem;width:26rem;max-width:60vw}
#shown{color:var(--mute)}
.codes,.files{width:100%;table-layout:fixed}
.c-name{width:14%}.c-num{width:6.5rem}.c-dec{width:21%}
.f-stat{width:7rem}.f-n{width:6.5rem}.f-prot{width:30%}
.num,.dec,.n,.pronto code{font-family:ui-monospace,monospace}
.n{text-align:right}
th.n{font-family:inherit}
.name,.path{overflow-wrap:anywhere}
.name{font-weight:600}
.decs{list-style:none;margin:0;padding:0}
.decs li{margin:0 0 .2rem}
.proto{font-weight:600}
.err,.bad .stat{color:var(--cut)}
.none{color:var(--mute);font-style:italic}
.wave{overflow-x:auto}
svg.w{display:block}
svg.w .m{fill:var(--mark)}
svg.w .hl{fill:var(--hl);fill-opacity:.6}
svg.w .ax{stroke:var(--mute);fill:none}
svg.w .cut{stroke:var(--cut);stroke-width:1.5;fill:none}
svg.w text{font:10px ui-monospace,monospace;fill:var(--mute)}
svg.w text.gl{fill:var(--cut);text-anchor:middle}
output.at{display:block;min-height:1.3em;font-size:12px;color:var(--mute)}
.pronto{display:flex;gap:.5rem;align-items:flex-start}
.pronto code{font-size:11px;color:var(--mute);white-space:nowrap;
overflow:hidden;text-overflow:ellipsis;cursor:pointer}
.pronto code.all{white-space:normal;overflow-wrap:anywhere}
button{font:inherit;font-size:12px;cursor:pointer}
.summary dl{display:flex;flex-wrap:wrap;gap:.2rem 1.6rem;margin:.3rem 0}
.summary dl div{display:flex;gap:.4rem}
.summary dt{color:var(--mute)}
.summary dd{margin:0;font-weight:600}
.protos{list-style:none;padding:0;margin:.4rem 0;display:flex;flex-wrap:wrap;
gap:.3rem .8rem}
.protos b{font-weight:normal;color:var(--mute)}
)css";

// The script of every page: the filter box narrows the rows (tr.f) to those
// with a key text (.k) holding the query; a protocol button sets the query;
// a copy button copies the Pronto line beside it, a click on the line shows
// it whole; pointing at a waveform
// shows the duration under the pointer. Waveforms are read back from their
// path (one "h<microseconds>" per duration, as drawn) and data-long (the
// true length of each shortened duration, "index:microseconds").
constexpr char kScript[] = R"js(
(function () {
  "use strict";
  var filter = document.getElementById("filter");
  var shown = document.getElementById("shown");
  var rows = document.querySelectorAll("tr.f"), keys = null;
  // The key texts of every row, read at the first query.
  function keyTexts() {
    return Array.prototype.map.call(rows, function (row) {
      return Array.prototype.map.call(row.querySelectorAll(".k"), function (k) {
        return k.textContent.toLowerCase();
      });
    });
  }
  function narrow() {
    var q = filter.value.trim().toLowerCase(), n = 0;
    keys = keys || keyTexts();
    for (var i = 0; i < rows.length; i++) {
      var hit = !q || keys[i].some(function (k) { return k.indexOf(q) >= 0; });
      if (rows[i].hidden === hit) rows[i].hidden = !hit;
      if (hit) n++;
    }
    shown.textContent = n + " of " + rows.length + " shown";
  }
  if (filter && shown) {
    filter.addEventListener("input", narrow);
    // A query the browser kept from before a reload applies at once.
    if (filter.value) narrow();
    else shown.textContent = rows.length + " of " + rows.length + " shown";
  }

  function copy(button) {
    var code = button.parentNode.querySelector("code");
    var range = document.createRange();
    range.selectNodeContents(code);
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    function done() {
      button.textContent = "Copied";
      setTimeout(function () { button.textContent = "Copy"; }, 1500);
    }
    function fallback() {
      try { if (document.execCommand("copy")) done(); } catch (e) {}
    }
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(code.textContent).then(done, fallback);
    else
      fallback();
  }
  document.addEventListener("click", function (e) {
    var code = e.target.closest && e.target.closest(".pronto code");
    if (code) code.classList.toggle("all");
    var button = e.target.closest && e.target.closest("button");
    if (!button) return;
    if (button.classList.contains("copy")) {
      copy(button);
    } else if (button.classList.contains("pf") && filter) {
      filter.value = button.textContent;
      narrow();
      filter.focus();
    }
  });

  var svgns = "http://www.w3.org/2000/svg";
  function durations(svg) {
    if (svg.durations) return svg.durations;
    var path = svg.querySelector("path.m");
    var drawn = (path.getAttribute("d").match(/h\d+/g) || []).map(
        function (h) { return +h.slice(1); });
    var real = drawn.slice();
    (svg.getAttribute("data-long") || "").split(" ").forEach(function (p) {
      var kv = p.split(":");
      if (kv.length === 2) real[+kv[0]] = +kv[1];
    });
    var list = [], t = 0, at = 0;
    drawn.forEach(function (w, i) {
      list.push({t: t, w: w, at: at, d: real[i], cut: real[i] !== w});
      t += w;
      at += real[i];
    });
    return (svg.durations = list);
  }
  var pointed = null;
  function clear() {
    if (!pointed) return;
    var hl = pointed.querySelector("rect.hl");
    if (hl) hl.setAttribute("width", "0");
    pointed.closest("td").querySelector("output.at").textContent = "";
    pointed = null;
  }
  function point(svg, e) {
    var path = svg.querySelector("path.m"), m = path.getScreenCTM();
    if (!m) return;
    var p = svg.createSVGPoint();
    p.x = e.clientX;
    p.y = e.clientY;
    var t = p.matrixTransform(m.inverse()).x, list = durations(svg), k = -1;
    for (var i = 0; i < list.length && k < 0; i++)
      if (t >= list[i].t && t < list[i].t + list[i].w) k = i;
    if (pointed && pointed !== svg) clear();
    if (k < 0) { clear(); return; }
    pointed = svg;
    var s = list[k], hl = svg.querySelector("rect.hl");
    if (!hl) {
      hl = document.createElementNS(svgns, "rect");
      hl.setAttribute("class", "hl");
      hl.setAttribute("transform", path.getAttribute("transform"));
      hl.setAttribute("y", "0");
      hl.setAttribute("height", "1");
      svg.appendChild(hl);
    }
    hl.setAttribute("x", s.t);
    hl.setAttribute("width", s.w);
    svg.closest("td").querySelector("output.at").textContent =
        (k % 2 ? "space " : "mark ") + s.d + " \u00b5s" +
        (s.cut ? " (drawn shortened)" : "") + " at " + s.at + " \u00b5s, " +
        "duration " + (k + 1) + " of " + list.length;
  }
  document.addEventListener("pointermove", function (e) {
    var svg = e.target.closest && e.target.closest("svg.w");
    if (svg) point(svg, e); else clear();
  });
})();
)js";

}  // namespace

// The text begins with the line break after the raw string's opening delimiter. That break is part
// of the hashed content, so the style must be emitted from this same constant, unchanged.
std::string_view html_style() { return kStyle; }
// The same holds for the script. Neither text may contain its own closing tag, since the browser
// ends the element at the first one, even inside a string or a comment.
std::string_view html_script() { return kScript; }

// The string is built on the first call and shared by every later page, which is possible because
// it depends on the two constants alone.
const std::string& html_policy() {
  // Everything not listed falls back to 'none'. base-uri and form-action do not fall back to
  // default-src, so they have to be closed by name. An inline event handler or style attribute
  // added to the markup would be blocked as well, because the hashes cover only the two elements.
  static const std::string policy = "default-src 'none'; script-src " +
                                    csp_hash_source(kScript) + "; style-src " +
                                    csp_hash_source(kStyle) +
                                    "; base-uri 'none'; form-action 'none'";
  return policy;
}

// The title is escaped here, so callers pass plain text; text already escaped would show its
// references literally.
std::string html_head(std::string_view title) {
  std::string head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n";
  // A policy in a meta element governs only what comes after it, so it has to stand before the
  // style. Its own quotes are single ones, which lets it sit in a double-quoted attribute without
  // escaping.
  head += "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
          html_policy() + "\">\n";
  head += "<meta charset=\"utf-8\">\n";
  head +=
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n";
  head += "<title>" + html_text(title) + "</title>\n";
  // Nothing may be put between the tag and the text, not even a line break: the browser hashes the
  // element's exact content, and one extra byte would make it refuse the style.
  head += "<style>";
  head += kStyle;
  head += "</style>\n</head>\n<body>\n";
  return head;
}

// The script looks up the filter box and the rows as soon as it runs, so it has to follow the
// page's content. Rows written after it would be missing from the filter.
std::string html_tail() {
  std::string tail = "<script>";
  // As with the style, the constant is appended without any added whitespace so that its hash
  // matches.
  tail += kScript;
  tail += "</script>\n</body>\n</html>\n";
  return tail;
}

std::string html_text(std::string_view text) { return xml_escape(text); }

// Encodes byte by byte, so "a b#1.html" becomes "a%20b%231.html" and a two-byte UTF-8 letter
// becomes two escapes. A percent sign is encoded too, which means the path must arrive unencoded:
// "%20" would turn into "%2520". An empty path gives an empty target.
std::string link_target(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // A leading slash would make the browser resolve the path from the root, and two would make the
  // first part a host name. With the prefix, "/x" becomes ".//x" and stays relative to the page.
  if (!path.empty() && path.front() == '/') out = "./";
  for (char c : path) {
    // char may be signed. Without the cast, bytes from 0x80 up could be negative and the shift
    // below would index before the start of the digit table.
    unsigned char b = static_cast<unsigned char>(c);
    // The ranges are spelled out in ASCII, so the result does not depend on the locale. The colon
    // is not among them, so a name such as "a:b" cannot be read as a scheme; dots and slashes
    // pass, which keeps "../" working.
    bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                 (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' ||
                 c == '~' || c == '/';
    if (plain) {
      out += c;
    } else {
      out += '%';
      // The high four bits come first: '#' is 0x23 and gives "%23".
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

// The style places the section by its id directly below the header, wherever in the page it is
// written. This works through the flex order of the body's children, so the section must be a
// direct child of the body.
std::string summary_section(
    std::initializer_list<std::pair<const char*, long long>> counts,
    const std::map<std::string, long long>& protocols) {
  std::string text = "<section id=\"summary\" class=\"summary\">\n<dl>";
  // The counts keep the order the caller gives. Labels go into the markup unescaped, so they must
  // be fixed texts without markup characters, while protocol names are escaped in protocol_list.
  for (const auto& [label, value] : counts)
    text += std::string("<div><dt>") + label + "</dt><dd>" +
            std::to_string(value) + "</dd></div>";
  text += "</dl>\n" + protocol_list(protocols) + "</section>\n";
  return text;
}

// Sorts a copy, because a map can only be walked in the order of its keys. An empty map still
// gives an empty list element.
std::string protocol_list(const std::map<std::string, long long>& protocols) {
  std::vector<std::pair<std::string, long long>> sorted(protocols.begin(),
                                                        protocols.end());
  // The copy starts out ordered by name, and a stable sort keeps that order among equal counts: A
  // 2, B 5, C 2 becomes B, A, C. A plain sort could swap A and C.
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text = "<ul class=\"protos\">";
  // The script copies the button's whole text into the filter box, so the count stands outside the
  // button. The filter looks for a substring regardless of case, so a button also brings up rows
  // whose protocol merely contains its name. On a page without a filter box the button has no
  // effect.
  for (const auto& [protocol, count] : sorted)
    text += "<li><button class=\"pf\" type=\"button\">" + html_text(protocol) +
            "</button> <b>" + std::to_string(count) + "</b></li>";
  text += "</ul>\n";
  return text;
}

}  // namespace tavrel
