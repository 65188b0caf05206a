#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The shared decoder library carries its SONAME and exports the four entry
# points of vespin.h and nothing else; the static library defines no global
# name but those entry points and names in namespace vespin (weak template
# instances of the C++ library aside), so that it links into programs that
# have names of their own like Signal or parity. A build with AddressSanitizer
# adds a marker __odr_asan.<mangled name> beside each global, in the
# namespace of its global.
#   library_exports.sh LIBRARY SONAME [STATIC_LIBRARY]
set -uo pipefail
lib=$1 soname=$2 archive=${3:-}
status=0

got_soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
if [ "$got_soname" != "$soname" ]; then
  echo "FAIL: SONAME is '$got_soname', expected '$soname'"
  status=1
fi

exports=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
expected="EnumerateProtocols ProtocolSupportLevel Version Vespin "
if [ "$exports" != "$expected" ]; then
  echo "FAIL: exported symbols: $exports"
  echo "      expected:         $expected"
  status=1
fi
if [ -n "$archive" ]; then
  leaks=$(nm -C --defined-only -g "$archive" | awk '$2 ~ /^[TDRB]$/' |
          cut -d' ' -f3- | grep -v -e '^vespin::' -e '^Vespin$' \
            -e '^Version$' -e '^EnumerateProtocols$' \
            -e '^ProtocolSupportLevel$' -e '^__odr_asan\._ZN6vespin' |
          sort -u)
  if [ -n "$leaks" ]; then
    echo "FAIL: $archive defines names outside namespace vespin:"
    echo "$leaks" | head -20
    status=1
  fi
fi
[ $status -eq 0 ] && echo "$lib: SONAME $got_soname, exports $exports"
exit $status
