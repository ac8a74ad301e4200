#!/usr/bin/env bash
# Runs one program on an X server of its own, so display tests that run side by
# side never share windows, keyboard focus or the screen they grab. The server
# picks a free display number itself (-displayfd): no race between probes.
set -uo pipefail
fifo=$(mktemp -u "${TMPDIR:-/tmp}/dravon-display.XXXXXX")
mkfifo -m 600 "$fifo"
Xvfb -displayfd 5 -screen 0 1600x1200x24 -nolisten tcp 5>"$fifo" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$fifo"' EXIT
if ! read -r -t 30 display <"$fifo"; then
  echo "own-display: the X server did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
# No session bus here: without an address, the first accessibility query of Qt
# would have the bus library fork a bus launcher from the test's threads, and a
# child forked under the address sanitizer can hang in its allocator.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent}
"$@"
