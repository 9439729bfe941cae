#!/usr/bin/env bash
# The first run of the real `velmor` window on a virtual X server with a window manager:
# the setup wizard after the main window, walked through to the end, and when it does not
# show.
# Usage: first-run.sh VELMOR CASE   (run under with-xvfb.sh; see tests/CMakeLists.txt)
# Every wait ends within 60 seconds; a failing case keeps a picture of the screen (lib.sh).
set -euo pipefail

velmor="$1"
case_name="$2"
source "$(dirname "$0")/lib.sh"

wizard_title='^Set up Velmor$'
# The settings hold a completion time (the member is written as null before).
completed='"setupCompletedAt": "'

# The wizard of $pid once it shows; sets $wizard.
wait_wizard() {
  wizard="$(timeout 60 xdotool search --all --sync --onlyvisible --pid "$pid" --name "$wizard_title" | head -n 1)" \
    || fail "the setup wizard did not show"
  wait_placed "$wizard"
}

# The window has loaded its first tab (its instance file is written then) and, a while
# after, still shows no wizard.
expect_no_wizard() {
  timeout 60 bash -c "until [ -e '$instances/$pid.json' ]; do sleep 0.1; done" || fail "velmor did not finish loading"
  if timeout 5 xdotool search --all --sync --onlyvisible --pid "$pid" --name "$wizard_title" >/dev/null 2>&1; then
    fail "the setup wizard showed"
  fi
  expect "$(windows_of "$pid")" 1
}

# Closes the window, which ends with 0; the next start in the clone shows no wizard.
close_then_start_without_wizard() {
  close_window
  expect "$code" 0
  start_dir="$fixture" start
  expect_no_wizard
  close_window
  expect "$code" 0
}

# Presses Enter in the wizard until the condition $1 holds: the primary button takes it,
# and a key that arrives while a page is still applying passes (the button is disabled).
press_enter_until() {
  for _ in $(seq 1 20); do
    if bash -c "$1"; then return 0; fi
    xdotool windowactivate --sync "$wizard" key --clearmodifiers Return || fail "Enter could not be pressed in the wizard"
    if timeout 3 bash -c "until $1; do sleep 0.1; done"; then return 0; fi
  done
  fail "Enter never reached the point where $1"
}

case "$case_name" in
  wizard)
    # A bare start in a clone shows the wizard over the main window; closing it through the
    # window manager records the setup as done and leaves the main window open.
    start_dir="$fixture" start
    wait_wizard
    window="$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$wizard" | head -n 1)" || fail "the main window is gone"
    expect "$(geometry "$wizard" | cut -d' ' -f3-)" "1080 720"
    [[ "$(xprop -id "$wizard" _NET_FRAME_EXTENTS | sed 's/.*= //')" != "0, 0, 0, 0" ]] || fail "the wizard has no frame"
    grep -qF "$completed" "$settings" 2>/dev/null && fail "the setup was recorded before the wizard closed"
    wmctrl -i -c "$wizard"
    timeout 60 bash -c "until grep -qF '$completed' '$settings' 2>/dev/null; do sleep 0.1; done" \
      || fail "closing the wizard did not record the setup: $(cat "$settings" 2>/dev/null)"
    expect "$(windows_of "$pid")" 1
    xwininfo -id "$window" | grep -q 'IsViewable' || fail "the main window did not stay"
    close_then_start_without_wizard
    ;;
  named)
    # A repository named with -C asks for something: no wizard, even in a fresh home.
    fresh_home 2
    start -C "$fixture"
    expect_no_wizard
    close_window
    expect "$code" 0
    ! grep -qF "$completed" "$settings" 2>/dev/null || fail "the setup was recorded without the wizard: $(cat "$settings")"
    ;;
  walk)
    # A bare start in a clone with a fresh HOME, walked with Enter alone: every page keeps
    # what it offers, so git learns its merge tool, velmor is linked into ~/.local/bin,
    # nothing is shared, and "Open inbox" ends the wizard.
    unset GIT_CONFIG_GLOBAL GIT_CONFIG_SYSTEM
    export GIT_CONFIG_NOSYSTEM=1 PATH=/usr/local/bin:/usr/bin:/bin
    ! command -v velmor >/dev/null || fail "velmor is on the PATH before the walk"
    fresh_home 3
    start_dir="$fixture" start
    wait_wizard
    press_enter_until "[ -L '$HOME/.local/bin/velmor' ] && git config --global merge.tool >/dev/null"
    press_enter_until "jq -e '.sendCrashReports == false' '$settings' >/dev/null 2>&1"
    press_enter_until "! xdotool search --all --onlyvisible --pid $pid --name '$wizard_title' >/dev/null 2>&1"

    exe="$(readlink -f "$velmor")"
    expect "$(git config --global --list)" "mergetool.velmor.cmd=\"$exe\" merge \"\$BASE\" \"\$LOCAL\" \"\$REMOTE\" \"\$MERGED\"
mergetool.velmor.trustexitcode=true
merge.tool=velmor"
    expect "$(readlink -f "$HOME/.local/bin/velmor")" "$exe"
    jq -e '(.setupCompletedAt | type) == "string" and .sendCrashReports == false' "$settings" >/dev/null \
      || fail "the settings do not hold the finished setup: $(cat "$settings")"
    tools="$(cd "$fixture" && git mergetool --tool-help)"
    grep -q "^[[:space:]]*velmor\.cmd " <<<"$tools" || fail "git mergetool --tool-help does not list velmor: $tools"
    expect "$(windows_of "$pid")" 1
    close_then_start_without_wizard
    ;;
  *)
    fail "there is no case $case_name"
    ;;
esac
