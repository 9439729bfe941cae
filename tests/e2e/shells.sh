#!/usr/bin/env bash
# End-to-end cases of the window looks' shells on a virtual X server with a window manager.
# Usage: shells.sh VELMOR CASE   (run under xvfb-run; see tests/CMakeLists.txt)
# Every wait ends within 60 seconds; a failing case keeps a picture of the screen (lib.sh).
set -euo pipefail

velmor="$1"
case_name="$2"
source "$(dirname "$0")/lib.sh"

# The decorations the window asks the window manager for (_MOTIF_WM_HINTS' third field), or
# "none" when it asks nothing.
decorations() {
  local hints
  hints="$(xprop -id "$window" _MOTIF_WM_HINTS)"
  if [[ "$hints" != *=* ]]; then echo none; return; fi
  echo "$hints" | sed 's/.*= //' | cut -d, -f3 | tr -d ' '
}

# Presses at X,Y of the window's client area (negative Y: in the frame above it), moves the
# pointer right by DX in small steps and lets go.
drag() {
  local x y
  read -r x y _ < <(geometry)
  xdotool mousemove $((x + $1)) $((y + $2)) mousedown 1
  for _ in $(seq 1 "$(($3 / 10))"); do xdotool mousemove_relative -- 10 0; done
  xdotool mouseup 1
}

# Waits until the window's title is no longer Velmor's own: the document is open and its
# tab laid out.
wait_document_title() {
  for _ in $(seq 1 600); do
    [[ "$(xdotool getwindowname "$window")" != "Velmor" ]] && return 0
    sleep 0.1
  done
  fail "the document did not open: the window's title stayed Velmor"
}

# The window's geometry once it has stopped changing: the window manager may still be
# working through the pointer's motion when the drag's last event is sent.
settled_geometry() {
  local last="" now stable=0
  for _ in $(seq 1 600); do
    now="$(geometry)"
    if [[ "$now" == "$last" ]]; then
      stable=$((stable + 1))
      ((stable < 5)) || break
    else
      stable=0
    fi
    last="$now"
    sleep 0.1
  done
  echo "$now"
}

# Waits until the window is no longer at "X Y W H".
wait_moved() {
  for _ in $(seq 1 600); do
    [[ "$(geometry)" != "$1" ]] && return 0
    sleep 0.1
  done
  fail "the window did not move from $1"
}

case "$case_name" in
  kde)
    # The window manager draws the frame and title bar; nothing inside the window drags it.
    start -C "$fixture" --ui-style kde
    [[ "$(frame_extents)" != "0, 0, 0, 0" ]] || fail "the KDE look has no frame"
    [[ "$(decorations)" != "0x0" ]] || fail "the KDE look asks for no decorations"
    before="$(geometry)"
    read -r x y w h <<<"$before"
    # A drag on empty menu-bar space, right of the menus, moves nothing; one on the frame's
    # title bar that follows it moves the window by just its own distance.
    drag 900 10 120
    top="$(frame_extents | cut -d, -f3 | tr -d ' ')"
    drag 300 $((-top / 2)) 50
    wait_moved "$before"
    expect "$(geometry)" "$((x + 50)) $y $w $h"
    close_window
    expect "$code" 0
    ;;
  mac)
    # The window draws its own title rows: no frame, and Qt asks for no decorations.
    start -C "$fixture" --ui-style mac
    expect "$(frame_extents)" "0, 0, 0, 0"
    expect "$(decorations)" "0x0"
    wait_document_title
    before="$(geometry)"
    read -r x y w h <<<"$before"
    # A drag that starts on the first tab (the main column starts at 296 and its title row
    # pads 14) moves nothing; one in the empty strip at the top of the sidebar card moves the
    # window by at most its own distance. (The window manager takes the move over from the
    # pointer where it is when the press reaches it, so a busy machine may lose a first step.)
    drag 340 26 120
    drag 200 30 50
    wait_moved "$before"
    read -r moved_x moved_y moved_w moved_h <<<"$(settled_geometry)"
    ((moved_x > x && moved_x <= x + 50)) || fail "expected the window moved right by at most 50 from $x, got $moved_x"
    expect "$moved_y $moved_w $moved_h" "$y $w $h"
    close_window
    expect "$code" 0
    ;;
  *)
    fail "there is no case $case_name"
    ;;
esac
