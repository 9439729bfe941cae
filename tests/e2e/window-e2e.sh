#!/usr/bin/env bash
# End-to-end cases of the real `velmor` window on a virtual X server with a window manager.
# Usage: window-e2e.sh VELMOR CASE   (run under with-xvfb.sh; see tests/CMakeLists.txt)
# Every wait ends within 60 seconds; a failing case keeps a picture of the screen (lib.sh).
set -euo pipefail

velmor="$1"
case_name="$2"
source "$(dirname "$0")/lib.sh"

case "$case_name" in
  commands)
    # Each desktop command opens one window, and closing it ends the program with 0.
    for arguments in "" "HEAD~1..HEAD" "--staged" "inbox" "pr" "merge"; do
      # shellcheck disable=SC2086
      start -C "$fixture" $arguments
      expect "$(windows_of "$pid")" 1
      close_window
      expect "$code" 0
    done
    ;;
  centred)
    start -C "$fixture"
    expect "$(geometry)" "260 110 1400 860"
    expect "$(frame_extents)" "0, 0, 0, 0"
    close_window
    expect "$code" 0
    grep -q '"window": {' "$settings" || fail "the placement was not saved: $(cat "$settings")"
    grep -q '"x": 260' "$settings" || fail "the saved placement is not the window's: $(cat "$settings")"
    ;;
  kde)
    start -C "$fixture"
    windows_icon="$(icon_hash)"
    close_window
    start -C "$fixture" --ui-style kde
    [[ "$(frame_extents)" != "0, 0, 0, 0" ]] || fail "the KDE look has no frame"
    expect "$(icon_hash)" "$windows_icon"
    close_window
    expect "$code" 0
    ;;
  placement)
    mkdir -p "$(dirname "$settings")"
    printf '{\n  "version": 1,\n  "window": { "x": 100, "y": 80, "width": 1000, "height": 700, "maximized": false }\n}\n' > "$settings"
    start -C "$fixture"
    expect "$(geometry)" "100 80 1000 700"
    close_window
    printf '{\n  "version": 1,\n  "window": { "x": 5000, "y": 80, "width": 1000, "height": 700, "maximized": false }\n}\n' > "$settings"
    start -C "$fixture"
    expect "$(geometry)" "260 110 1400 860"
    close_window
    expect "$code" 0
    ;;
  *)
    fail "there is no case $case_name"
    ;;
esac
