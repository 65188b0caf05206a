#!/bin/bash
# The shared decoder library carries its SONAME and exports the four entry
# points of vespin.h and nothing else.
#   library_exports.sh LIBRARY SONAME
set -uo pipefail
lib=$1 soname=$2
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
[ $status -eq 0 ] && echo "$lib: SONAME $got_soname, exports $exports"
exit $status
