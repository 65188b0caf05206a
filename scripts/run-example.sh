#!/bin/bash
# Sets up what building needs, builds tavrel alone and converts a shipped example, printing the XML
# document on standard output.
# Usage: scripts/run-example.sh [lircd.conf]   (default: the NEC example)
# BUILD_DIR sets the build directory (default: build).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
conf="${1:-$root/examples/nec-tv.lircd.conf}"

# Only tavrel is built: no tests, nothing the example does not run.
bash "$root/scripts/setup.sh" --build-only
{
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVREL_WITH_LIRC=ON
  cmake --build "$build" --target tavrel -j "${JOBS:-$(nproc)}"
} >&2
"$build/tools/tavrel" -o - "$conf"
