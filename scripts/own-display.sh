#!/usr/bin/env bash
# Runs one program on an X server of its own, so display tests that run side by
# side never share windows, keyboard focus or the screen they grab. The server
# picks a free display number itself (-displayfd): no race between probes.
set -uo pipefail
dir=$(mktemp -d "${TMPDIR:-/tmp}/dravon-display.XXXXXX")
fifo=$dir/display
mkfifo -m 600 "$fifo"
server=
trap '[[ -n $server ]] && { kill $server 2>/dev/null; wait $server 2>/dev/null; }; rm -rf "$dir"' EXIT
# On a loaded machine a server now and then exits before it answers (its log
# says why): another one is started, and only the third failure fails the test.
display=
for attempt in 1 2 3; do
  Xvfb -displayfd 5 -screen 0 1600x1200x24 -nolisten tcp 5<>"$fifo" 2>"$dir/server.log" &
  server=$!
  if read -r -t 30 display <"$fifo"; then
    break
  fi
  kill $server 2>/dev/null; wait $server 2>/dev/null; server=
  display=
done
if [[ -z $display ]]; then
  echo "own-display: the X server did not start; its log:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
export DISPLAY=":$display"
# No session bus here: without an address, the first accessibility query of Qt
# would have the bus library fork a bus launcher from the test's threads, and a
# child forked under the address sanitizer can hang in its allocator.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent}
"$@"
