#!/usr/bin/env bash
# Installs what building, testing and benchmarking Velmor needs on Debian 12.
# Idempotent: a second run installs nothing and returns quickly.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  qt6-base-dev qt6-svg-dev qt6-httpserver-dev qt6-image-formats-plugins qcoro-qt6-dev qtkeychain-qt6-dev
  nlohmann-json3-dev rapidjson-dev libcli11-dev libmd4c-dev libonig-dev libssl-dev libcurl4-openssl-dev
  # md4c's CMake package checks that every library it exports is present, its HTML
  # renderer too (which Velmor never links); Debian's -dev package does not depend on it.
  libmd4c-html0
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-inter fonts-hack fonts-noto-core fonts-noto-color-emoji dbus-daemon
  libsecret-1-0 gnome-keyring
  openssh-client
  # The end-to-end tests run the real window under a virtual X server with a window manager.
  xvfb xauth x11-utils xdotool wmctrl openbox imagemagick
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
# npm is only needed to fetch the pinned grammar package; any installed node will do.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if ((${#missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "bootstrap: installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Further set-up steps (the pinned grammar package) are sourced from tools/bootstrap.d/.
for step in "$here"/tools/bootstrap.d/*.sh; do
  [ -e "$step" ] || continue
  # shellcheck source=/dev/null
  source "$step"
done
