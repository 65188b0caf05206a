#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting
# from its seed corpus in fuzz/corpus/<target>.
#
# Usage: scripts/fuzz.sh [seconds-per-target [target...]]
#   seconds-per-target  default 60
#   target              vespin_fuzz, export_fuzz, parsers_fuzz (when built);
#                       default all of them
# Environment:
#   BUILD_DIR     build directory (default: build-fuzz)
#   FUZZ_WORKDIR  corpora grown by the runs and findings (default:
#                 $BUILD_DIR/fuzz-work); kept between runs, so that a
#                 longer campaign continues where the last one stopped
#   JOBS          parallel build jobs (default 4)
#   FUZZ_ARGS     further libFuzzer options for every target
# Exit status: 0 when no target found anything; 1 when one found a crash, a
# sanitizer report, a leak, a timeout or a memory blow-up (the reproducer
# is in $FUZZ_WORKDIR/findings, named after the target); 2 on a build error.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
work="${FUZZ_WORKDIR:-$build/fuzz-work}"
seconds="${1:-60}"
shift || true
targets=("$@")

CC="${CC:-clang}" CXX="${CXX:-clang++}" \
  cmake -S "$root" -B "$build" -DTAVREL_BUILD_FUZZERS=ON \
  -DTAVREL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ||
  exit 2
if [ ${#targets[@]} -eq 0 ]; then
  targets=(vespin_fuzz export_fuzz)
  [ -f "$root/fuzz/parsers_fuzz.cpp" ] && targets+=(parsers_fuzz)
fi
cmake --build "$build" -j "${JOBS:-4}" --target "${targets[@]}" || exit 2

# Per target: the largest input worth trying and its dictionary.
max_len() {
  case "$1" in
    vespin_fuzz) echo 4096 ;;
    *) echo 16384 ;;
  esac
}

mkdir -p "$work/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
found=()
for t in "${targets[@]}"; do
  bin="$build/fuzz/$t"
  seeds="$root/fuzz/corpus/${t%_fuzz}"
  corpus="$work/${t%_fuzz}"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048
        -max_len="$(max_len "$t")" -print_final_stats=1
        -artifact_prefix="$work/findings/$t-")
  dict="$root/fuzz/${t%_fuzz}.dict"
  [ "$t" = export_fuzz ] && dict="$root/fuzz/lircd.dict"
  [ -f "$dict" ] && args+=(-dict="$dict")
  # The export's success message would flood the log; sanitizer reports
  # still come through.
  [ "$t" = export_fuzz ] && args+=(-close_fd_mask=2)
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "== $t: ${seconds}s, corpus $corpus" >&2
  # shellcheck disable=SC2086
  if ! "$bin" "${args[@]}" ${FUZZ_ARGS:-} "${dirs[@]}" \
       > "$work/$t.log" 2>&1; then
    found+=("$t")
    echo "== $t FOUND A PROBLEM: see $work/$t.log and $work/findings/" >&2
    grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$work/$t.log" |
      head -20 >&2
  else
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" \
      "$work/$t.log" >&2
  fi
done

if [ ${#found[@]} -ne 0 ]; then
  echo "Fuzzing found problems in: ${found[*]}" >&2
  exit 1
fi
echo "Fuzzing found nothing in: ${targets[*]}" >&2
