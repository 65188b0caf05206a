#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every source file of the tree names its licence in an SPDX line near its
# top, so that a file copied out of the project still says under which
# terms it may be reused. Data files (configurations, captures, golden
# outputs, fuzz inputs) are not sources.
#   licence_lines.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
tag="SPDX-License-Identifier: GPL-2.0-or-later"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files --cached --others --exclude-standard; }
else
  list() { find . -type f -not -path './build*' | sed 's|^\./||'; }
fi

status=0
while IFS= read -r file; do
  case $file in
    tests/corpus/conf/* | fuzz/corpus/* | bench/golden/* | examples/* | \
      tests/*/fixtures/* | tests/*/expected/* | tests/*/data/*) continue ;;
  esac
  case $file in
    *.cpp | *.h | *.c | *.def | *.sh | *.py | *.cmake | *.in | *.1 | *.xsd | \
      *.js | *.css | */CMakeLists.txt | CMakeLists.txt | .ci/run | \
      cmake/vespin.map) ;;
    *) continue ;;
  esac
  [ -f "$file" ] || continue
  if ! head -n 3 "$file" | grep -qF "$tag"; then
    echo "no licence line: $file"
    status=1
  fi
done < <(list)
exit $status
