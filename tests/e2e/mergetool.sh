#!/usr/bin/env bash
# `git mergetool` with the real `velmor` as its tool, on a virtual X server with a window
# manager, in a real conflicted clone.
# Usage: mergetool.sh VELMOR CASE   (run under with-xvfb.sh; see tests/CMakeLists.txt)
# Every wait ends within 60 seconds; a failing case keeps a picture of the screen (lib.sh).
set -euo pipefail

velmor="$1"
case_name="$2"
source "$(dirname "$0")/lib.sh"
unset GIT_DIR GIT_WORK_TREE
export GIT_AUTHOR_NAME=T GIT_AUTHOR_EMAIL=t@example.com GIT_COMMITTER_NAME=T GIT_COMMITTER_EMAIL=t@example.com

# A clone whose branch "theirs" and main both changed f.txt from the same base, merged:
# f.txt is in conflict. The three versions are files given as $1, $2 and $3.
clone="$work/clone"
conflicted_clone() {
  git init -q -b main "$clone"
  git -C "$clone" config mergetool.velmor.cmd "\"$velmor\" merge \"\$BASE\" \"\$LOCAL\" \"\$REMOTE\" \"\$MERGED\""
  git -C "$clone" config mergetool.velmor.trustExitCode true
  git -C "$clone" config mergetool.keepBackup false
  cp "$1" "$clone/f.txt"
  git -C "$clone" add f.txt && git -C "$clone" commit -q -m base
  git -C "$clone" checkout -q -b theirs
  cp "$3" "$clone/f.txt"
  git -C "$clone" commit -q -am theirs
  git -C "$clone" checkout -q main
  cp "$2" "$clone/f.txt"
  git -C "$clone" commit -q -am ours
  if git -C "$clone" merge -q theirs >/dev/null 2>&1; then fail "the fixture merged without a conflict"; fi
  [[ -n "$(git -C "$clone" ls-files -u)" ]] || fail "the fixture has no conflict"
}

# Starts `git mergetool` on f.txt; sets $git_pid and $window once velmor's window is shown.
start_mergetool() {
  (cd "$clone" && exec git mergetool --tool=velmor -y f.txt) >"$work/git-out.txt" 2>&1 &
  git_pid=$!
  pids+=("$git_pid")
  window="$(timeout 60 xdotool search --sync --onlyvisible --class velmor | head -n 1)" || fail "no velmor window"
  wait_placed "$window"
  xdotool windowactivate --sync "$window" || fail "the window could not be activated"
}

# Waits for `git mergetool` to end; sets $code.
wait_for_git() {
  code=0
  timeout 60 tail --pid="$git_pid" -f /dev/null || fail "git mergetool did not end"
  wait "$git_pid" || code=$?
}

# Presses the keys of a side's choice, then Ctrl+S, until git ends: keys that arrive while
# the merge is still loading pass unhandled (the page's commands cannot run yet).
choose_and_save() {
  for _ in $(seq 1 20); do
    xdotool key --clearmodifiers "$1" ctrl+s
    if timeout 3 tail --pid="$git_pid" -f /dev/null; then break; fi
  done
  wait_for_git
}

expect_bytes() {
  cmp -s "$1" "$2" || fail "the merged file's bytes differ: $(od -c "$1" | head -n 8)"
}

case "$case_name" in
  save)
    # Alt+← takes ours, Ctrl+S saves: git takes exit code 0 and marks the file resolved.
    printf 'one\nbase\nthree\n' >"$work/base"
    printf 'one\nours\nthree\n' >"$work/ours"
    printf 'one\ntheirs\nthree\n' >"$work/theirs"
    conflicted_clone "$work/base" "$work/ours" "$work/theirs"
    start_mergetool
    choose_and_save alt+Left
    expect "$code" 0
    expect_bytes "$clone/f.txt" "$work/ours"
    expect "$(git -C "$clone" ls-files -u)" ""
    ;;
  close)
    # Closing the window before saving: exit code 1, git reports the failure and the file
    # keeps its conflict markers.
    printf 'one\nbase\nthree\n' >"$work/base"
    printf 'one\nours\nthree\n' >"$work/ours"
    printf 'one\ntheirs\nthree\n' >"$work/theirs"
    conflicted_clone "$work/base" "$work/ours" "$work/theirs"
    cp "$clone/f.txt" "$work/with-markers"
    grep -q '^<<<<<<< ' "$work/with-markers" || fail "the conflicted file has no markers"
    start_mergetool
    wmctrl -i -c "$window"
    wait_for_git
    [[ "$code" != 0 ]] || fail "git mergetool succeeded: $(cat "$work/git-out.txt")"
    grep -q "merge of f.txt failed" "$work/git-out.txt" || fail "git did not report the failure: $(cat "$work/git-out.txt")"
    expect_bytes "$clone/f.txt" "$work/with-markers"
    [[ -n "$(git -C "$clone" ls-files -u)" ]] || fail "the file was marked resolved"
    ;;
  utf16)
    # A UTF-16 LE file with a byte-order mark and CR LF endings keeps both through Alt+→.
    utf16() { printf '\xff\xfe'; printf "$1" | iconv -f UTF-8 -t UTF-16LE; }
    utf16 'one\r\nbase\r\nthree\r\n' >"$work/base"
    utf16 'one\r\nours\r\nthree\r\n' >"$work/ours"
    utf16 'one\r\ntheirs \xc3\xa9\r\nthree\r\n' >"$work/theirs"
    conflicted_clone "$work/base" "$work/ours" "$work/theirs"
    start_mergetool
    choose_and_save alt+Right
    expect "$code" 0
    expect_bytes "$clone/f.txt" "$work/theirs"
    expect "$(git -C "$clone" ls-files -u)" ""
    ;;
  *)
    fail "no such case"
    ;;
esac
