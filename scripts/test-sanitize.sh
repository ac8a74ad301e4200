#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitize (or $BUILD_DIR) and runs the tests under them; by default the
# tests that need a display (label gui), building only those programs and what
# they use. Extra arguments go to ctest in place of "-L gui" (everything is
# built then), e.g. `bash scripts/test-sanitize.sh -L database`.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-sanitize}
JOBS=${JOBS:-$(nproc)}
args=("$@")
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDRAVON_SANITIZE=ON -DDRAVON_BUILD_TESTS=ON -DDRAVON_BUILD_BENCH=OFF
if ((${#args[@]})); then
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
else
  args=(-L gui)
  # Each test program is the target of the same name.
  mapfile -t targets < <(ctest --test-dir "$BUILD_DIR" -N -L gui | sed -n 's/^ *Test *#[0-9]*: *//p')
  cmake --build "$BUILD_DIR" --parallel "$JOBS" --target dravon "${targets[@]}"
fi
# Mesa and Qt's platform plugins keep allocations to the end of the process:
# the leak check stays off here; the suppressions name third-party leaks only,
# for runs that turn it on.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LIBGL_ALWAYS_SOFTWARE=1
export LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" "${args[@]}"
