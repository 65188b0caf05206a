#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the pages of the browser test and opens them in headless Chromium.
# Usage: run_browser_test.sh SAMPLE_PAGES TAVREL EXAMPLES WORK PYTHON SCRIPT
#   SAMPLE_PAGES  the program writing the pages of hand-made models
#   TAVREL        the tavrel binary, for pages of the shipped examples and
#                 of fixtures/hostile-names.lircd.conf (tavrel-<name>.html,
#                 the configuration copied beside as tavrel-<name>.conf)
#   EXAMPLES      the folder of the shipped examples
#   WORK          a folder of the build: pages/ and screenshots/ go there
#   PYTHON        Debian's python3, with its Selenium
#   SCRIPT        browser_test.py
set -euo pipefail
sample_pages="$1" tavrel="$2" examples="$3" work="$4" python="$5" script="$6"

pages="$work/pages"
rm -rf "$pages"
mkdir -p "$pages" "$work/screenshots"
"$sample_pages" "$pages"
fixtures="$(dirname "$script")/fixtures"
for conf in "$examples"/*.lircd.conf "$fixtures"/hostile-names.lircd.conf; do
  name="$(basename "$conf" .lircd.conf)"
  cp "$conf" "$pages/tavrel-$name.conf"
  "$tavrel" --format=html -o "$pages/tavrel-$name.html" "$conf" 2>/dev/null
done

# A batch run over a small tree (a file name with markup and quotes, a file
# LIRC refuses) writes pages/batch/index.html; the failure is expected.
tree="$work/batch-in"
rm -rf "$tree"
mkdir -p "$tree/sub"
cp "$examples"/*.lircd.conf "$tree"
cp "$fixtures/hostile-names.lircd.conf" "$tree/sub/<b>x & y'\"%20.lircd.conf"
printf 'begin remote\n  name broken\n' > "$tree/sub/broken.lircd.conf"
"$tavrel" --batch="$pages/batch" --format=html --quiet "$tree" 2>/dev/null || true

exec "$python" "$script" "$pages" "$work/screenshots"
