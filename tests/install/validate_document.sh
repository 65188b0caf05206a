#!/bin/bash
# Runs tavrel on a configuration file and validates the document it writes
# against the schema; then checks what the schema cannot: that every ccf
# line's pair count matches the number of its times.
#   validate_document.sh TAVREL SCHEMA WORKDIR CONFIG [TAVREL-OPTIONS...]
set -euo pipefail
tavrel=$1 schema=$2 workdir=$3 config=$4
shift 4

mkdir -p "$workdir"
doc=$workdir/$(basename "$config").xml
rm -f "$doc"
"$tavrel" "$@" -o "$doc" "$config"
xmllint --noout --schema "$schema" "$doc"
status=0
n=0
while read -r -a words; do
  n=$((n + 1))
  pairs=$((16#${words[2]}))
  if [ ${#words[@]} -ne $((4 + 2 * pairs)) ]; then
    echo "ccf line $n: $((${#words[@]} - 4)) times for $pairs pairs"
    status=1
  fi
done < <(sed -n 's|.*<ccf>\(.*\)</ccf>.*|\1|p' "$doc")
exit $status
