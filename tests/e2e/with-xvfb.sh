#!/bin/bash
# Runs a command under a virtual X server of its own (1920 × 1080, 96 dpi). The server
# picks a free display itself and names it, so the cases of test runs going on at the same
# time never share a display, as two "xvfb-run -a" started together can.
set -uo pipefail
dir="$(mktemp -d)"
server=""
stop() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
if ! read -r -t 60 number <"$dir/display"; then
  echo "The virtual X server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
status=$?
exit "$status"
