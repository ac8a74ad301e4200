#!/usr/bin/env bash
# Installs what is missing, builds and starts Dravon CAD.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DDRAVON_BUILD_TESTS=OFF -DDRAVON_BUILD_BENCH=OFF
# Open CASCADE's views need an X11 window; Qt must use xcb (XWayland works).
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
exec ./build/app/dravon "$@"
