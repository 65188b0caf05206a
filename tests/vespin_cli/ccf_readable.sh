#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every Pronto line tavrel writes is readable by vespin: the ccf lines of
# the documents of every corpus configuration and of the golden documents
# go through `vespin --json`, which must read every one of them.
# Usage: ccf_readable.sh TAVREL VESPIN CORPUS_CONF_DIR GOLDEN_DIR
set -euo pipefail
tavrel=$1 vespin=$2 conf_dir=$3 golden_dir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ccf_lines() { sed -n 's/.*<ccf>\([^<]*\)<\/ccf>.*/\1/p'; }

for conf in "$conf_dir"/*.conf; do
  # Some configurations are meant to fail; they leave no document.
  "$tavrel" -o "$work/doc.xml" "$conf" >/dev/null 2>&1 || true
  [ -f "$work/doc.xml" ] && ccf_lines < "$work/doc.xml" >> "$work/ccf.txt"
  rm -f "$work/doc.xml"
done
for doc in "$golden_dir"/*.xml; do
  ccf_lines < "$doc" >> "$work/ccf.txt"
done

lines=$(wc -l < "$work/ccf.txt")
zero_words=$(awk '{ for (i = 5; i <= NF; i++) if ($i == "0000") { n++; break } }
                  END { print n + 0 }' "$work/ccf.txt")
if ! "$vespin" --json "$work/ccf.txt" > "$work/out.json" 2> "$work/err.txt"; then
  echo "vespin could not read every ccf line:" >&2
  head -n 20 "$work/err.txt" >&2
  exit 1
fi
objects=$(wc -l < "$work/out.json")
if [ "$objects" -ne "$lines" ] || grep -q '"unreadable"' "$work/out.json"; then
  echo "$lines ccf lines gave $objects objects" >&2
  exit 1
fi
# The corpus must keep exercising zero words, or the check means little.
if [ "$zero_words" -eq 0 ]; then
  echo "no ccf line with a zero time word" >&2
  exit 1
fi
echo "$lines ccf lines read, $zero_words with zero time words"
