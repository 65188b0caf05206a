#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Compares tavrel's documents with the golden outputs in bench/golden: the
# shipped examples, the large generated configuration (gen_lircd_conf
# generated) and the raw codes of the decoder corpus signals
# (golden/signals.lircd.conf). Creation date and creator are masked, the
# only parts that change from run to run. It also compares the decoder's
# every output and context word on the decoder fuzz corpus and on 3000
# generated hostile inputs (vespin_worst --dump), which covers repeat parts,
# options and starting contexts the export never uses. Any difference
# fails.
# Usage: golden.sh TAVREL GEN_LIRCD_CONF VESPIN_WORST [--update]
#   --update rewrites the golden outputs (only after a deliberate change of
#   output, never to make an optimisation pass).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
tavrel="$(realpath "$1")"
gen="$(realpath "$2")"
worst="$(realpath "$3")"
update="${4:-}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$gen" generated > "$work/generated.lircd.conf"
inputs=("$root"/examples/*.conf "$work/generated.lircd.conf"
        "$here/golden/signals.lircd.conf")

mask() {
  sed -e 's/creation-date="[^"]*"/creation-date="DATE"/' \
      -e 's/creator="[^"]*"/creator="CREATOR"/'
}

failed=0
check() {  # name, produced file
  local golden="$here/golden/$1"
  if [ "$update" = "--update" ]; then
    cp "$2" "$golden"
    echo "golden: wrote $golden"
  elif [ ! -f "$golden" ]; then
    echo "golden: $golden is missing" >&2
    failed=1
  elif ! cmp -s "$golden" "$2"; then
    echo "golden: $1 differs from $golden:" >&2
    diff "$golden" "$2" | head -20 >&2 || true
    failed=1
  fi
}

for conf in "${inputs[@]}"; do
  name="$(basename "$conf" .conf)"
  name="${name%.lircd}"
  out="$work/$name.xml"
  # Run from the file's directory so that the configfile attribute is the
  # bare file name.
  if ! (cd "$(dirname "$conf")" && "$tavrel" -o - "$(basename "$conf")" \
          2>/dev/null) | mask > "$out"; then
    echo "golden: tavrel failed on $conf" >&2
    failed=1
    continue
  fi
  check "$name.xml" "$out"
done

"$worst" --dump --random 3000 --seed 7 "$root/fuzz/corpus/vespin" \
  > "$work/vespin-calls.txt"
check vespin-calls.txt "$work/vespin-calls.txt"

[ "$failed" -eq 0 ] && [ "$update" != "--update" ] &&
  echo "golden: ${#inputs[@]} documents and the decoder calls byte-identical"
exit "$failed"
