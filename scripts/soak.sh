#!/usr/bin/env bash
# Seeded random-input soak run of the program through its real window
# (tests/soak/soak.py): bash scripts/soak.sh [--seeds N] [--actions M] [--minutes T]
# [--seed S] [--only i,j,…] [--jobs J] [--shrink]. Uses the build in build/ (or
# $DRAVON_BUILD_DIR), building the program there when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${DRAVON_BUILD_DIR:-build}
if [[ ! -x "$build/app/dravon" ]]; then
  bash scripts/install-deps.sh
  BUILD_DIR=$build bash scripts/build.sh -DDRAVON_BUILD_TESTS=OFF -DDRAVON_BUILD_BENCH=OFF
fi
exec python3 tests/soak/soak.py --program "$build/app/dravon" "$@"
