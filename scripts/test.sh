#!/bin/bash
# Sets up, builds and runs the whole test suite twice: in a normal build
# and in an AddressSanitizer + UndefinedBehaviorSanitizer build; then the
# decoder's threaded test in a ThreadSanitizer build of the decoder tests
# alone. BUILD_DIR sets the normal build directory (default: build; the
# sanitizer builds go to the same name with -asan and -tsan added). JOBS sets the parallel
# build and test jobs (default: all processors).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs"

bash "$root/scripts/setup.sh"

# Both builds run their tests; the status tells whether all passed.
failed=()

bash "$root/scripts/build.sh" "$build" -DTAVREL_SANITIZE=OFF \
  -DTAVREL_BUILD_TESTS=ON -DTAVREL_WITH_LIRC=ON
ctest --test-dir "$build" -j "$jobs" --output-on-failure || failed+=(normal)

bash "$root/scripts/build.sh" "$build-asan" -DTAVREL_SANITIZE=ON \
  -DTAVREL_BUILD_TESTS=ON -DTAVREL_WITH_LIRC=ON
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  ctest --test-dir "$build-asan" -j "$jobs" --output-on-failure ||
  failed+=(sanitizer)

# Several threads decoding at once: any state shared between them is a race.
cmake -S "$root" -B "$build-tsan" -DTAVREL_SANITIZE_THREAD=ON \
  -DTAVREL_BUILD_TESTS=ON
cmake --build "$build-tsan" -j "$jobs" --target decoder_tests
TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1}" \
  ctest --test-dir "$build-tsan" -R '^DecoderThreads\.' --output-on-failure ||
  failed+=(thread-sanitizer)

# A build as on a machine with only a compiler, CMake and make: neither
# the LIRC library nor GoogleTest is looked for, the decoder library and
# vespin are built, tavrel is not.
bash "$root/scripts/build.sh" "$build-decoder-only" \
  -DTAVREL_WITH_LIRC=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null &&
  "$build-decoder-only/tools/vespin/vespin" --version >/dev/null &&
  [ ! -e "$build-decoder-only/tools/tavrel" ] ||
  failed+=(decoder-only)

if [ ${#failed[@]} -ne 0 ]; then
  echo "Tests failed in the ${failed[*]} build." >&2
  exit 1
fi
echo "All tests passed in the normal and the sanitizer builds."
