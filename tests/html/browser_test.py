#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The HTML pages in a real browser: Debian's headless Chromium, driven by
chromium-driver through Selenium.

Usage: browser_test.py PAGES ARTEFACTS [unittest arguments]

PAGES holds the pages the sample program wrote (nec.html, raw.html,
hostile.html, index.html, hostile-names.json) and optionally pages tavrel
wrote itself (tavrel-*.html). A screenshot of each page at a laptop's
window size is saved in ARTEFACTS.
"""

import codecs
import json
import os
import re
import shutil
import sys
import tempfile
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
LAPTOP_WINDOW = (1366, 768)
# Pointer moves are instant; Selenium's default takes a quarter second.
POINTER_MOVE_MS = 0

# Every element the writers make.
WRITER_ELEMENTS = {
    "html", "head", "meta", "title", "style", "body", "header", "h1", "h2",
    "table", "caption", "colgroup", "col", "thead", "tbody", "tr", "th", "td",
    "div", "input", "span", "main", "section", "ul", "li", "code", "button",
    "output", "svg", "path", "text", "rect", "dl", "dt", "dd", "b", "script",
    "p", "a", "details", "summary"}

PAGES = ""
ARTEFACTS = ""
driver = None
profile = None


def setUpModule():
    global driver, profile
    profile = tempfile.mkdtemp(prefix="tavrel-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--user-data-dir=" + profile,
                 "--window-size=%d,%d" % LAPTOP_WINDOW):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_page_load_timeout(30)


def tearDownModule():
    if driver:
        driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def page_url(name):
    return "file://" + os.path.join(PAGES, name)


def js(script, *args):
    return driver.execute_script(script, *args)


def policy_messages():
    """Console messages of the browser that tell of a refused resource."""
    return [entry["message"] for entry in driver.get_log("browser")
            if "Content Security Policy" in entry["message"]
            or "Refused" in entry["message"]]


def open_page(name):
    driver.get_log("browser")  # drop what earlier pages logged
    driver.get(page_url(name))
    return driver


def screenshot(name):
    os.makedirs(ARTEFACTS, exist_ok=True)
    driver.save_screenshot(os.path.join(ARTEFACTS, name + ".png"))


def visible_rows():
    return js("return [...document.querySelectorAll('tr.f')]"
              ".filter(r => !r.hidden).length")


def type_filter(text):
    box = driver.find_element(By.ID, "filter")
    box.clear()
    if text:
        box.send_keys(text)
    else:
        # clear() sends no input event; a key and its deletion do.
        box.send_keys("x\b")
    return js("return document.getElementById('shown').textContent")


def point_at(svg, microseconds):
    """Moves the pointer over the waveform at this drawn time and returns
    what the page shows for it."""
    offset = js("""
        const svg = arguments[0], path = svg.querySelector('path.m');
        const m = path.getScreenCTM(), r = svg.getBoundingClientRect();
        const p = svg.createSVGPoint();
        p.x = arguments[1]; p.y = 0.5;
        const q = p.matrixTransform(m);
        return [q.x - (r.left + r.width / 2), q.y - (r.top + r.height / 2)];
        """, svg, microseconds)
    ActionChains(driver, duration=POINTER_MOVE_MS).move_to_element_with_offset(
        svg, round(offset[0]), round(offset[1])).perform()
    return js("return arguments[0].closest('td')"
              ".querySelector('output.at').textContent", svg)


class PageChecks:
    """Checks of any page: the policy lets the page's own style and script
    work and nothing else is loaded; nothing from a name runs."""

    def assert_own_assets_work(self):
        self.assertEqual(js("return getComputedStyle(document.body).display"),
                         "flex", "the style did not apply")
        self.assertRegex(
            js("return document.getElementById('shown').textContent"),
            r"^\d+ of \d+ shown$", "the script did not run")
        self.assertEqual(policy_messages(), [])
        self.assertEqual(js("return document.scripts.length"), 1)
        self.assertEqual(js(
            "return performance.getEntriesByType('resource').length"), 0)

    def assert_nothing_ran(self):
        # Point at, focus and click everything a name could have become.
        chain = ActionChains(driver, duration=POINTER_MOVE_MS)
        for name in driver.find_elements(By.CSS_SELECTOR, "td.name, .misc"):
            chain.move_to_element(name)
        chain.perform()
        js("document.querySelectorAll('*').forEach(e => e.focus && e.focus())")
        for button in driver.find_elements(By.CSS_SELECTOR, "button.pf"):
            button.click()
        self.assertIsNone(js("return window.__pwned"))
        self.assertEqual(js("return document.scripts.length"), 1)
        self.assertEqual(js("""return [...document.querySelectorAll('*')]
            .flatMap(e => [...e.attributes].map(a => a.name))
            .filter(a => a.startsWith('on') || a === 'style')"""), [])
        # Only the writer's own elements, its b elements only for counts.
        tags = set(js("return [...document.querySelectorAll('*')]"
                      ".map(e => e.localName)"))
        self.assertLessEqual(tags, WRITER_ELEMENTS)
        self.assertEqual(js("return document.querySelectorAll('b').length"),
                         js("return document.querySelectorAll('.protos b')"
                            ".length"))


class NecPage(unittest.TestCase, PageChecks):
    @classmethod
    def setUpClass(cls):
        open_page("nec.html")
        screenshot("nec")

    def setUp(self):
        if not driver.current_url.endswith("nec.html"):
            open_page("nec.html")

    def test_policy_lets_the_own_style_and_script_work(self):
        self.assert_own_assets_work()

    def test_one_row_and_one_waveform_path_per_code(self):
        self.assertEqual(js("return document.querySelectorAll('tr.f').length"),
                         10)
        widths = js("return [...document.querySelectorAll('svg.w path.m')]"
                    ".map(p => p.getBBox().width)")
        self.assertEqual(len(widths), 10)
        # 68 durations and a shortened final gap: 9000 + 4500 + 32 bits +
        # the stop bit, 10000 drawn for the gap.
        for width in widths:
            self.assertGreater(width, 60000)
            self.assertLess(width, 90000)
        names = js("return [...document.querySelectorAll('td.name')]"
                   ".map(td => td.textContent)")
        self.assertEqual(names[:3], ["KEY_POWER", "KEY_MUTE", "KEY_VOLUMEUP"])

    def test_waveform_fits_the_signal_column_of_a_laptop_screen(self):
        overflow = js("""
            const box = document.querySelector('.wave');
            return box.scrollWidth - box.clientWidth;""")
        self.assertLessEqual(overflow, 0)

    def test_summary_is_shown_above_the_codes(self):
        summary = js("return document.getElementById('summary')"
                     ".getBoundingClientRect().top")
        first_row = js("return document.querySelector('tr.f')"
                       ".getBoundingClientRect().top")
        self.assertLess(summary, first_row)

    def test_filter_by_name_and_protocol(self):
        self.assertEqual(type_filter("volume"), "2 of 10 shown")
        self.assertEqual(visible_rows(), 2)
        self.assertEqual(type_filter("nec1"), "10 of 10 shown")
        self.assertEqual(type_filter("no such"), "0 of 10 shown")
        self.assertEqual(visible_rows(), 0)
        self.assertEqual(type_filter(""), "10 of 10 shown")

    def test_protocol_button_sets_the_filter(self):
        type_filter("no such")
        driver.find_element(By.CSS_SELECTOR, "button.pf").click()
        self.assertEqual(driver.find_element(By.ID, "filter")
                         .get_attribute("value"), "NEC1")
        self.assertEqual(visible_rows(), 10)

    def test_pointing_shows_the_duration(self):
        svg = driver.find_element(By.CSS_SELECTOR, "svg.w")
        self.assertEqual(point_at(svg, 4500),
                         "mark 9000 \u00b5s at 0 \u00b5s, duration 1 of 68")
        self.assertEqual(point_at(svg, 11000),
                         "space 4500 \u00b5s at 9000 \u00b5s, duration 2 of 68")
        self.assertEqual(js("return document.querySelector('rect.hl')"
                            ".getAttribute('width')"), "4500")

    def test_copy_button_selects_the_pronto_line(self):
        button = driver.find_element(By.CSS_SELECTOR, "button.copy")
        button.click()
        pronto = js("return document.querySelector('.pronto code').textContent")
        self.assertRegex(pronto, r"^0000 006d 0022 0000( [0-9a-f]{4})+$")
        self.assertEqual(js("return getSelection().toString()"), pronto)


class RawPage(unittest.TestCase, PageChecks):
    @classmethod
    def setUpClass(cls):
        open_page("raw.html")
        screenshot("raw")

    def test_policy_lets_the_own_style_and_script_work(self):
        self.assert_own_assets_work()

    def test_rows_with_and_without_a_rendering(self):
        rows = js("""return [...document.querySelectorAll('tr.f')].map(r =>
            [r.querySelector('.name').textContent,
             r.querySelectorAll('svg.w path.m').length])""")
        self.assertEqual(rows, [["KEY_POWER", 1], ["KEY_SPEED", 1],
                                ["KEY_TIMER", 1], ["KEY_BROKEN", 0]])

    def test_shortened_gap_is_marked_and_pointing_tells_its_length(self):
        svg = driver.find_elements(By.CSS_SELECTOR, "svg.w")[2]
        labels = js("return [...arguments[0].querySelectorAll('text.gl')]"
                    ".map(t => t.textContent)", svg)
        self.assertEqual(labels, ["45000", "45000"])
        self.assertEqual(js("return arguments[0].querySelectorAll("
                            "'path.cut').length", svg), 1)
        # The first frame lasts 19190 µs; the gap is drawn 10000 long.
        self.assertEqual(
            point_at(svg, 25000),
            "space 45000 \u00b5s (drawn shortened) at 19190 \u00b5s, "
            "duration 24 of 72")


class HostilePage(unittest.TestCase, PageChecks):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(PAGES, "hostile-names.json"),
                  encoding="utf-8") as f:
            cls.names = json.load(f)
        open_page("hostile.html")
        screenshot("hostile")

    def test_policy_lets_the_own_style_and_script_work(self):
        open_page("hostile.html")
        self.assert_own_assets_work()

    def test_every_name_is_text(self):
        open_page("hostile.html")
        shown = js("return [...document.querySelectorAll('td.name')]"
                   ".map(td => td.textContent)")
        self.assertEqual(shown, self.names)
        self.assertEqual(
            js("return document.querySelector('h2').textContent"),
            "Remote <script>window.__pwned='remote'</script>")
        self.assertEqual(js("return document.title"),
                         "remotes/<b>evil</b>&\"quoted\".conf \u2013 tavrel")

    def test_filter_finds_names_with_markup(self):
        open_page("hostile.html")
        self.assertEqual(type_filter("<script>"), "2 of 10 shown")
        self.assertEqual(type_filter("caf\u00e9"), "1 of 10 shown")

    def test_nothing_runs_with_the_policy(self):
        open_page("hostile.html")
        self.assert_nothing_ran()

    def test_nothing_runs_even_without_the_policy(self):
        with open(os.path.join(PAGES, "hostile.html"), "rb") as f:
            page = f.read()
        bare, n = re.subn(rb'<meta http-equiv="Content-Security-Policy"[^>]*>',
                          b"", page)
        self.assertEqual(n, 1)
        path = os.path.join(PAGES, "hostile-without-policy.html")
        with open(path, "wb") as f:
            f.write(bare)
        open_page("hostile-without-policy.html")
        self.assertIsNone(js(
            "return document.querySelector('meta[http-equiv]')"))
        self.assert_nothing_ran()


class IndexPage(unittest.TestCase, PageChecks):
    @classmethod
    def setUpClass(cls):
        open_page("index.html")
        screenshot("index")

    def setUp(self):
        open_page("index.html")

    def test_policy_lets_the_own_style_and_script_work(self):
        self.assert_own_assets_work()

    def test_every_file_with_its_status_and_link(self):
        rows = js("""return [...document.querySelectorAll('tr.f')].map(r =>
            [r.querySelector('.path').textContent,
             r.querySelector('.stat').textContent,
             r.querySelector('a') ? r.querySelector('a').href : null])""")
        base = "file://" + PAGES + "/"
        self.assertEqual(rows, [
            ["examples/nec-tv.lircd.conf", "converted", base + "nec.html"],
            ["examples/raw-fan.lircd.conf", "converted", base + "raw.html"],
            ["remotes/<b>evil</b>&\"quoted\".conf", "converted",
             base + "hostile.html"],
            ["remotes/<script>window.__pwned='index'</script>.conf",
             "crashed", None]])
        failed = js("return document.querySelector('.failed td.err')"
                    ".textContent")
        self.assertEqual(failed, "<img src=x onerror=\"window.__pwned='msg'\">")
        self.assertIsNone(js("return window.__pwned"))

    def test_filter_by_status(self):
        self.assertEqual(type_filter("crashed"), "1 of 4 shown")
        self.assertEqual(type_filter("halvard"), "1 of 4 shown")

    def test_link_opens_the_page(self):
        driver.find_element(By.LINK_TEXT, "examples/raw-fan.lircd.conf").click()
        self.assertTrue(driver.current_url.endswith("/raw.html"))
        self.assertEqual(js("return document.querySelectorAll('tr.f').length"),
                         4)


class CollectionIndex(unittest.TestCase, PageChecks):
    """The index of 3,000 files, one in ten failed."""

    @classmethod
    def setUpClass(cls):
        open_page("index-3000.html")
        screenshot("index-3000")

    def test_policy_lets_the_own_style_and_script_work(self):
        self.assert_own_assets_work()

    def test_all_rows_and_the_filter(self):
        self.assertEqual(js("return document.querySelectorAll('tr.f').length"),
                         3000)
        self.assertEqual(type_filter("model-1234."), "1 of 3000 shown")
        self.assertEqual(type_filter("crashed"), "300 of 3000 shown")
        self.assertEqual(js("return document.querySelectorAll("
                            "'.failed tbody tr').length"), 300)
        self.assertEqual(type_filter(""), "3000 of 3000 shown")
        self.assertIsNone(js("return window.__pwned"))


class BatchIndex(unittest.TestCase, PageChecks):
    """The index tavrel's batch mode wrote for a small tree."""

    def setUp(self):
        open_page("batch/index.html")

    def test_policy_lets_the_own_style_and_script_work(self):
        self.assert_own_assets_work()
        self.assert_nothing_ran()

    def test_every_link_opens_its_page(self):
        screenshot("batch-index")
        links = js("return [...document.querySelectorAll('tr.f a')]"
                   ".map(a => [a.textContent, a.href])")
        self.assertEqual(len(links), 4)
        for text, href in links:
            with self.subTest(file=text):
                self.assertTrue(href.startswith("file://" + PAGES + "/batch/"))
                path = urllib.parse.unquote(href[len("file://"):])
                self.assertTrue(os.path.isfile(path), path)
                driver.get(href)
                self.assertGreater(
                    js("return document.querySelectorAll('tr.f').length"), 0)
                self.assertIsNone(js("return window.__pwned"))

    def test_the_failed_file_with_its_message(self):
        rows = js("""return [...document.querySelectorAll('tr.f.bad')].map(r =>
            [r.querySelector('.path').textContent,
             r.querySelector('.stat').textContent])""")
        self.assertEqual(len(rows), 1)
        self.assertTrue(rows[0][0].endswith("/sub/broken.lircd.conf"))
        self.assertEqual(rows[0][1], "failed")
        self.assertNotEqual(js("return document.querySelector("
                               "'.failed td.err').textContent"), "")


def latin1_fallback(error):
    """Reads a byte that is not UTF-8 as the Latin-1 character it is, as
    the writers do."""
    bad = error.object[error.start:error.end]
    return "".join(chr(b) for b in bad[:1]), error.start + 1


codecs.register_error("latin1-fallback", latin1_fallback)


def code_names(config_path):
    """The code names of a configuration, as shown: the first word of each
    line of a codes section, the word after "name" in a raw_codes one."""
    names, section = [], None
    with open(config_path, "rb") as f:
        for line in f:
            words = line.split()
            if words[:1] in ([b"begin"], [b"end"]) and len(words) == 2:
                section = words[1] if words[0] == b"begin" else None
            elif not words or words[0].startswith(b"#"):
                pass
            elif section == b"codes":
                names.append(words[0].decode("utf-8", "latin1-fallback"))
            elif section == b"raw_codes" and words[0] == b"name":
                names.append(words[1].decode("utf-8", "latin1-fallback"))
    return names


class TavrelPages(unittest.TestCase, PageChecks):
    """Pages tavrel itself wrote, for the shipped examples and names that
    attack the markup, with the configuration of each beside it."""

    def pages(self):
        pages = sorted(p[:-len(".html")] for p in os.listdir(PAGES)
                       if p.startswith("tavrel-") and p.endswith(".html"))
        self.assertGreater(len(pages), 1)
        return pages

    def test_every_page_shows_its_codes(self):
        for page in self.pages():
            with self.subTest(page=page):
                open_page(page + ".html")
                screenshot(page)
                self.assert_own_assets_work()
                shown = js("return [...document.querySelectorAll('td.name')]"
                           ".map(td => td.textContent)")
                self.assertEqual(
                    shown, code_names(os.path.join(PAGES, page + ".conf")))
                rendered = js("return document.querySelectorAll("
                              "'tr.f .pronto').length")
                self.assertEqual(js("return document.querySelectorAll("
                                    "'tr.f svg.w path.m').length"), rendered)
                self.assertGreater(rendered, 0)

    def test_hostile_names_run_nothing(self):
        open_page("tavrel-hostile-names.html")
        self.assertEqual(
            js("return document.querySelector('h2').textContent"),
            "Remote <script>window.__pwned='remote'</script>")
        self.assert_nothing_ran()


if __name__ == "__main__":
    PAGES = os.path.abspath(sys.argv[1])
    ARTEFACTS = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
