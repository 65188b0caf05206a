#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Configures and builds tavrel and its tests.
# Usage: scripts/build.sh [build-dir [cmake options...]]
# JOBS sets the number of parallel build jobs (default: all processors).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true

cmake -S "$root" -B "$build" "$@"
cmake --build "$build" -j "${JOBS:-$(nproc)}"
