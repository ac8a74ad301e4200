#!/usr/bin/env bash
# Builds the database tests that run threads of their own (the transactions')
# with ThreadSanitizer into ./build-threads (or $BUILD_DIR) and runs them under
# it: a read or write of the drawing's shared state that misses its lock is
# reported (and fails the test) on every run, where a plain run sees a fault
# only when the threads happen to meet. Extra arguments go to ctest in place of
# "-R ^database_TransactionTest$" (e.g. "-L database"); only the programs they
# select are built.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-threads}
JOBS=${JOBS:-$(nproc)}
args=("$@")
((${#args[@]})) || args=(-R '^database_TransactionTest$')
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDRAVON_SANITIZE_THREAD=ON -DDRAVON_BUILD_TESTS=ON -DDRAVON_BUILD_BENCH=OFF
# Each test program is the target of the same name.
mapfile -t targets < <(ctest --test-dir "$BUILD_DIR" -N "${args[@]}" | sed -n 's/^ *Test *#[0-9]*: *//p')
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${targets[@]}"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
export LC_ALL=C.UTF-8
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" "${args[@]}"
