#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The man page renders without a single groff warning, documents every
# option of the usage text and the environment variable, and names the
# program's version.
#   manpage_check.sh MANPAGE TAVREL VERSION
# Exit status 77 (skipped) when groff is not installed.
set -uo pipefail
page=$1 tavrel=$2 version=$3

if ! command -v groff >/dev/null; then
  echo "SKIP: groff is not installed (Debian package groff-base)"
  exit 77
fi

status=0
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff -man -ww -z $page reports:"
  echo "$warnings"
  status=1
fi

usage=$("$tavrel" --help)
options=$(grep -o -- '--[a-z]*' <<<"$usage" | sort -u)
[ -n "$options" ] || { echo "FAIL: no options in the usage text"; exit 1; }
for option in $options -h -v -o -r -d; do
  # In man source every hyphen of an option is written \-.
  if ! grep -qF -- "${option//-/\\-}" "$page"; then
    echo "FAIL: option $option is not documented"
    status=1
  fi
done
for word in LIRC_XML_EXPORTDIR "EXIT STATUS" EXAMPLES; do
  grep -qF -- "$word" "$page" || {
    echo "FAIL: $word missing"
    status=1
  }
done
if ! grep -q "^\.TH TAVREL 1 .*\"tavrel $version\"" "$page"; then
  echo "FAIL: the .TH line does not name tavrel $version"
  status=1
fi
[ $status -eq 0 ] && echo "man page OK"
exit $status
