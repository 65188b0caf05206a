#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cmake --install of the whole build (every program and its files) succeeds
# and installs tavrel and the decoder library.
#   install_full.sh CMAKE BUILD_DIR SCRATCH
set -euo pipefail
cmake=$1 build=$2 scratch=$3
rm -rf "$scratch"
"$cmake" --install "$build" --prefix "$scratch"
find "$scratch" -name tavrel -type f | grep -q . || {
  echo "FAIL: tavrel not installed"
  exit 1
}
find "$scratch" -name 'libvespin.so.*' -type f | grep -q . || {
  echo "FAIL: libvespin.so not installed"
  exit 1
}
echo "full installation OK"
