#!/usr/bin/env bash
# Configures (only when needed) and builds Velmor into build/. Used by run.sh and test.sh.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMOR_BUILD_DIR:-$here/build}"

# The embedded grammars live outside git. Fetch and check them when a fresh worktree lacks
# them or holds ones installed for another version, hash or selection (quick otherwise).
# shellcheck source=bootstrap.d/grammars.sh
source "$here/tools/bootstrap.d/grammars.sh"

if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VELMOR_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" >/dev/null
fi

# AUTOMOC does not always notice a header that gains Q_OBJECT or Q_NAMESPACE when the set
# of files changes (after a pull or a rebase), and the link then fails for want of its
# meta-object. When the list of headers differs from the last build, make every target
# scan its headers again.
headers_list="$(cd "$here" && find src tests -name '*.h' | sort | md5sum | cut -d' ' -f1)"
headers_stamp="$build/.velmor-headers"
if [ "$(cat "$headers_stamp" 2>/dev/null)" != "$headers_list" ]; then
  find "$build" -path '*_autogen/timestamp' -delete
  echo "$headers_list" > "$headers_stamp"
fi

cmake --build "$build" "$@"
