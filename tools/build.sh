#!/usr/bin/env bash
# Configures (only when needed) and builds Velmor into build/. Used by run.sh and test.sh.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMOR_BUILD_DIR:-$here/build}"

# The embedded grammars live outside git. Fetch and check them when a fresh worktree lacks
# them or holds ones installed for another version, hash or selection (quick otherwise).
# shellcheck source=bootstrap.d/grammars.sh
source "$here/tools/bootstrap.d/grammars.sh"

# A developer's build stops at any warning. ccache can reuse the compilations of a target's
# precompiled header and of the files that include it only when it may ignore the header's
# own macros and time stamps; that is set here for Velmor's compilations alone, never in
# the user's ccache configuration.
configure=(-G Ninja -DCMAKE_BUILD_TYPE="${VELMOR_BUILD_TYPE:-RelWithDebInfo}" -DVELMOR_WARNINGS_AS_ERRORS="${VELMOR_WARNINGS_AS_ERRORS:-ON}")
if command -v ccache >/dev/null 2>&1; then
  launcher="env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache"
  configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_C_COMPILER_LAUNCHER="$launcher")
fi
# Configure once, and again only when these settings change (a build folder made by an
# older version of this script).
configure_stamp="$build/.velmor-configure"
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$configure_stamp" 2>/dev/null)" != "${configure[*]}" ]; then
  cmake -S "$here" -B "$build" "${configure[@]}" >/dev/null
  echo "${configure[*]}" > "$configure_stamp"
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

# A build folder made when every target compiled its own precompiled header still holds
# those (about 200 MB each), which nothing uses now that the targets of a kind share one.
# Remove them once.
if [ ! -f "$build/.velmor-shared-pch" ]; then
  find "$build" -path '*/CMakeFiles/*.dir/cmake_pch.hxx.gch' ! -path '*/CMakeFiles/velmor_pch_*' -delete
  touch "$build/.velmor-shared-pch"
fi

cmake --build "$build" "$@"
