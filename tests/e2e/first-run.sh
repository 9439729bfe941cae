#!/usr/bin/env bash
# The first run of the real `velmor` window on a virtual X server with a window manager:
# the setup wizard after the main window, and when it does not show.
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
    close_window
    expect "$code" 0

    # The next start shows no wizard.
    start_dir="$fixture" start
    expect_no_wizard
    close_window
    expect "$code" 0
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
  *)
    fail "there is no case $case_name"
    ;;
esac
