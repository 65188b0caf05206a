#!/bin/bash
# Sets up, builds tavrel and converts a shipped example, printing the XML
# document on standard output.
# Usage: scripts/run-example.sh [lircd.conf]   (default: the NEC example)
# BUILD_DIR sets the build directory (default: build).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
conf="${1:-$root/examples/nec-tv.lircd.conf}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build" >&2
"$build/tools/tavrel" -o - "$conf"
