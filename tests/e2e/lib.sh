# Shared ground of the end-to-end scripts, sourced after setting $velmor and $case_name:
# a temporary home, a window manager on the virtual X server, a clone to open, and the
# helpers that start velmor and read its windows. Every wait ends within 60 seconds. When
# a case fails, a picture of the whole screen is kept in $VELMOR_TEST_OUTPUT (when set).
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

# A fresh home for the user: no settings, no accounts, nothing remembered.
fresh_home() {
  export HOME="$work/home$1" XDG_CONFIG_HOME="$work/home$1/.config"
  mkdir -p "$HOME"
  settings="$XDG_CONFIG_HOME/Orbesk/Velmor/settings.json"
  instances="$XDG_CONFIG_HOME/Orbesk/Velmor/instances"
}
fresh_home ""
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC

# The window manager, started again once should it end before it took the screen.
window_manager_ready() {
  for attempt in 1 2; do
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    local manager=$!
    pids+=("$manager")
    for ((tick = 0; tick < 300; ++tick)); do
      wmctrl -m >/dev/null 2>&1 && return 0
      kill -0 "$manager" 2>/dev/null || break
      sleep 0.1
    done
  done
  return 1
}
window_manager_ready || fail "the window manager did not start on $DISPLAY: $(tail -n 5 "$work/openbox.log" 2>/dev/null | tr '\n' ' ')"

# A clone with one commit and one changed file.
fixture="$work/FX"
git init -q "$fixture"
git -C "$fixture" -c user.name=T -c user.email=t@example.com commit -q --allow-empty -m first
echo "changed" > "$fixture/file.txt"
git -C "$fixture" add file.txt
git -C "$fixture" -c user.name=T -c user.email=t@example.com commit -q -m second
echo "changed again" >> "$fixture/file.txt"

# Starts velmor with the arguments in the folder $start_dir (the current one when unset);
# sets $pid and $window once its window is shown.
start() {
  (cd "${start_dir:-.}" && exec "$velmor" "$@") >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  pids+=("$pid")
  window="$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)" || fail "no window for velmor $*"
  wait_placed "$window"
}

# The window manager has placed a window once its frame extents are set.
wait_placed() {
  timeout 60 bash -c "until xprop -id $1 _NET_FRAME_EXTENTS | grep -q =; do sleep 0.1; done" \
    || fail "the window manager did not take the window"
}

windows_of() {
  xdotool search --onlyvisible --pid "$1" | wc -l
}

# "X Y WIDTH HEIGHT" of a window (the main one by default).
geometry() {
  xwininfo -id "${1:-$window}" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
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
