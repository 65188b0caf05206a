#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Continuous integration step for the fuzz targets: installs clang and the
# libFuzzer runtime when missing (Debian: clang and libclang-rt-14-dev,
# which holds libclang_rt.fuzzer), builds the targets and runs each for
# about a minute from its seed corpus in a fresh working directory.
# Exits non-zero when a target finds anything (or the build fails).
# FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh" clang libclang-rt-14-dev

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
FUZZ_WORKDIR="$work" bash "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}" ||
  status=$?
if [ "$status" -ne 0 ] && [ -d "$work/findings" ]; then
  # Keep the reproducers where the CI can collect them.
  mkdir -p "$root/build-fuzz/findings"
  cp -r "$work/findings/." "$root/build-fuzz/findings/" 2>/dev/null || true
  cp "$work"/*.log "$root/build-fuzz/findings/" 2>/dev/null || true
  echo "fuzz-ci: reproducers and logs in build-fuzz/findings" >&2
fi
exit "$status"
