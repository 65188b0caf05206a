#!/bin/bash
# Writes the pages of the browser test and opens them in headless Chromium.
# Usage: run_browser_test.sh SAMPLE_PAGES TAVREL EXAMPLES WORK PYTHON SCRIPT
#   SAMPLE_PAGES  the program writing the pages of hand-made models
#   TAVREL        the tavrel binary, for pages of the shipped examples
#   EXAMPLES      the folder of the shipped examples
#   WORK          a folder of the build: pages/ and screenshots/ go there
set -euo pipefail
sample_pages="$1" tavrel="$2" examples="$3" work="$4" python="$5" script="$6"

pages="$work/pages"
rm -rf "$pages"
mkdir -p "$pages" "$work/screenshots"
"$sample_pages" "$pages"
exec "$python" "$script" "$pages" "$work/screenshots"
