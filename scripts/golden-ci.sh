#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Continuous integration step for the guards of the decoder's behaviour and
# speed: builds the benchmark programs in a release build of their own,
# compares every output with the golden files (bench/golden.sh; any
# difference fails), then runs the slowest-call search as a benchmark that
# prints its figure and never fails the build (one machine's timing is no
# verdict). BUILD_DIR sets the build directory (default: build-bench), JOBS
# the parallel build jobs (default: all processors).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"

bash "$root/scripts/setup.sh" libbenchmark-dev

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DTAVREL_BUILD_BENCH=ON -DTAVREL_BUILD_TESTS=OFF -DTAVREL_SANITIZE=OFF \
  -DTAVREL_SANITIZE_THREAD=OFF
cmake --build "$build" -j "${JOBS:-$(nproc)}" \
  --target tavrel gen_lircd_conf vespin_worst

bash "$root/bench/golden.sh" "$build/tools/tavrel" \
  "$build/bench/gen_lircd_conf" "$build/bench/vespin_worst"

echo "Slowest decoder calls (a figure to read, not a test):"
if ! "$build/bench/vespin_worst" --random 3000 --seed 7 \
       "$root/fuzz/corpus/vespin"; then
  echo "golden-ci: a call took longer than the budget on this machine" \
       "(reported, not failed)"
fi
