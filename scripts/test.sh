#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; GUI tests
# run with Mesa's software OpenGL, each on a virtual X server of its own
# (scripts/own-display.sh; the outer server serves anything else).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DDRAVON_BUILD_TESTS=ON -DDRAVON_BUILD_BENCH=ON
export LIBGL_ALWAYS_SOFTWARE=1
export LC_ALL=C.UTF-8
JOBS=${JOBS:-$(nproc)}
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir build --output-on-failure --parallel "$JOBS" "$@"
