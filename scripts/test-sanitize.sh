#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitize (or $BUILD_DIR) and runs the tests under them; by default the
# tests that need a display (label gui), building only those programs and what
# they use. Extra arguments go to ctest; those that choose tests (-L, -R, -E, …)
# replace "-L gui" and build everything, e.g. `bash scripts/test-sanitize.sh -L
# database`; others (--repeat, --parallel, …) keep it. --build-only, first,
# builds and runs nothing (scripts/stress-tests.sh --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-sanitize}
JOBS=${JOBS:-$(nproc)}
build_only=0
if [[ ${1:-} == --build-only ]]; then
  build_only=1
  shift
fi
args=("$@")
chosen=0
for arg in "${args[@]}"; do
  case $arg in -L|-R|-E|-LE|-I|--label-regex|--tests-regex|--exclude-regex|--label-exclude|--tests-information) chosen=1 ;; esac
done
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDRAVON_SANITIZE=ON -DDRAVON_BUILD_TESTS=ON -DDRAVON_BUILD_BENCH=OFF
if ((chosen)); then
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
else
  args=(-L gui "${args[@]}")
  # Each test program is the target of the same name.
  mapfile -t targets < <(ctest --test-dir "$BUILD_DIR" -N -L gui | sed -n 's/^ *Test *#[0-9]*: *//p')
  cmake --build "$BUILD_DIR" --parallel "$JOBS" --target dravon "${targets[@]}"
fi
((build_only)) && exit 0
# Leaks are checked; the suppressions name the other libraries that keep
# allocations to the end of the process, each with why. The sanitizer runtime
# of GCC 12 (up to 13) takes a thread-local block of a loaded library that
# happens to start at a certain offset in its page for a header of old C
# libraries and reads past it: the leak check's tracer then crashes ("Tracer
# caught signal 11") now and then, reporting no leak. Not intercepting
# __tls_get_addr avoids that misreading.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LIBGL_ALWAYS_SOFTWARE=1
export LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" "${args[@]}"
