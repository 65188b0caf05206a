#!/bin/bash
# Runs tavrel on a configuration file and validates the document it writes
# against the schema.
#   validate_document.sh TAVREL SCHEMA WORKDIR CONFIG [TAVREL-OPTIONS...]
set -euo pipefail
tavrel=$1 schema=$2 workdir=$3 config=$4
shift 4

mkdir -p "$workdir"
doc=$workdir/$(basename "$config").xml
rm -f "$doc"
"$tavrel" "$@" -o "$doc" "$config"
xmllint --noout --schema "$schema" "$doc"
