#!/usr/bin/env bash
# Closing the real `velmor` window on a virtual X server with a window manager: the code the
# process ends with, as git's merge tool reads it, and the placement saved on the way.
# Usage: close.sh VELMOR CASE   (run under with-xvfb.sh; see tests/CMakeLists.txt)
# Every wait ends within 60 seconds; a failing case keeps a picture of the screen (lib.sh).
set -euo pipefail

velmor="$1"
case_name="$2"
source "$(dirname "$0")/lib.sh"

# A clone in the middle of a merge whose f.txt conflicts, with the four files git's merge
# tool hands over: BASE, LOCAL, REMOTE and MERGED (f.txt, with git's markers).
conflict() {
  local clone="$work/merging"
  local as=(-c user.name=T -c user.email=t@example.com)
  git init -q -b main "$clone"
  printf 'a\nb\nc\n' > "$clone/f.txt"
  git -C "$clone" add f.txt
  git -C "$clone" "${as[@]}" commit -q -m base
  git -C "$clone" switch -q -c side
  printf 'a\ntheirs\nc\n' > "$clone/f.txt"
  git -C "$clone" "${as[@]}" commit -q -am theirs
  git -C "$clone" switch -q main
  printf 'a\nours\nc\n' > "$clone/f.txt"
  git -C "$clone" "${as[@]}" commit -q -am ours
  if git -C "$clone" "${as[@]}" merge -q side >/dev/null 2>&1; then fail "the fixture merged without a conflict"; fi
  git -C "$clone" show :1:f.txt > "$clone/f_BASE.txt"
  git -C "$clone" show :2:f.txt > "$clone/f_LOCAL.txt"
  git -C "$clone" show :3:f.txt > "$clone/f_REMOTE.txt"
  merging="$clone"
}

case "$case_name" in
  mergetool)
    # Closed with the merge still pending: git's merge tool must read an abort.
    conflict
    cp "$merging/f.txt" "$work/merged-before"
    start_dir="$merging" start merge f_BASE.txt f_LOCAL.txt f_REMOTE.txt f.txt
    close_window
    expect "$code" 1
    cmp -s "$merging/f.txt" "$work/merged-before" || fail "MERGED changed"
    grep -q '"window"' "$settings" || fail "the placement was not saved"
    ;;
  plain)
    start -C "$fixture"
    close_window
    expect "$code" 0
    grep -q '"window"' "$settings" || fail "the placement was not saved"
    ;;
  *)
    fail "no such case"
    ;;
esac
