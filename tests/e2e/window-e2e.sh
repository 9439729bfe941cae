#!/usr/bin/env bash
# End-to-end cases of the real `velmor` window on a virtual X server with a window manager.
# Usage: window-e2e.sh VELMOR CASE   (run under xvfb-run; see tests/CMakeLists.txt)
# Every wait ends within 60 seconds. When a case fails, a picture of the whole screen is
# kept in $VELMOR_TEST_OUTPUT (when set).
set -euo pipefail

velmor="$1"
case_name="$2"
work="$(mktemp -d)"
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
fail() {
  echo "$case_name: $*" >&2
  if [[ -n "${VELMOR_TEST_OUTPUT:-}" ]]; then
    mkdir -p "$VELMOR_TEST_OUTPUT"
    import -window root "$VELMOR_TEST_OUTPUT/$case_name.png" || true
  fi
  exit 1
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
settings="$XDG_CONFIG_HOME/Orbesk/Velmor/settings.json"

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
timeout 60 bash -c 'until wmctrl -m >/dev/null 2>&1; do sleep 0.1; done' || fail "the window manager did not start"

# A clone with one commit and one changed file.
fixture="$work/FX"
git init -q "$fixture"
git -C "$fixture" -c user.name=T -c user.email=t@example.com commit -q --allow-empty -m first
echo "changed" > "$fixture/file.txt"
git -C "$fixture" add file.txt
git -C "$fixture" -c user.name=T -c user.email=t@example.com commit -q -m second
echo "changed again" >> "$fixture/file.txt"

# Starts velmor with the arguments; sets $pid and $window once its window is shown.
start() {
  "$velmor" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  pids+=("$pid")
  window="$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)" || fail "no window for velmor $*"
  # The window manager has placed it once its frame extents are set.
  timeout 60 bash -c "until xprop -id $window _NET_FRAME_EXTENTS | grep -q =; do sleep 0.1; done" \
    || fail "the window manager did not take the window"
}

windows_of() {
  xdotool search --onlyvisible --pid "$1" | wc -l
}

geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

frame_extents() {
  xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //'
}

icon_hash() {
  xprop -id "$window" _NET_WM_ICON | md5sum | cut -d' ' -f1
}

# Closes the window as its title bar would and waits for the process; sets $code.
close_window() {
  wmctrl -i -c "$window"
  code=0
  timeout 60 tail --pid="$pid" -f /dev/null || fail "velmor did not end after its window was closed"
  wait "$pid" || code=$?
}

expect() {
  [[ "$1" == "$2" ]] || fail "expected '$2', got '$1'"
}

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
