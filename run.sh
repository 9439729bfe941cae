#!/usr/bin/env bash
# Installs what is missing, builds and runs Velmor with the given arguments.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/tools/bootstrap.sh"
"$here/tools/build.sh" --target velmor
exec "${VELMOR_BUILD_DIR:-$here/build}/src/velmor" "$@"
