#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitize (or $BUILD_DIR) and runs the tests under them; by default the
# tests that need a display (label gui). Extra arguments go to ctest in place
# of "-L gui", e.g. `bash scripts/test-sanitize.sh -L database`.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-sanitize}
bash scripts/build.sh -DDRAVON_SANITIZE=ON -DDRAVON_BUILD_TESTS=ON -DDRAVON_BUILD_BENCH=OFF
# Mesa and Qt's platform plugins keep allocations to the end of the process:
# the leak check stays off here; the suppressions name third-party leaks only,
# for runs that turn it on.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LIBGL_ALWAYS_SOFTWARE=1
export LC_ALL=C.UTF-8
JOBS=${JOBS:-$(nproc)}
args=("$@")
((${#args[@]})) || args=(-L gui)
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" "${args[@]}"
