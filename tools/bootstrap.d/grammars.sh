# Sourced by tools/bootstrap.sh and by tools/build.sh before every build.
# Installs the pinned tm-grammars npm package into third_party/tm-grammars/ (ignored by
# git) and selects the grammars the build embeds into third_party/tm-grammars/selected/.
# The package's tarball is checked against the integrity hash the registry published for
# that version (its dist.integrity, recorded below) before it is unpacked: the grammars
# are compiled into Velmor, so a tampered package must never reach the build. A second run
# with the same version, hash and selection does nothing.

velmor_install_grammars() {
  local version="1.32.22"
  local integrity="sha512-VKWL+UiqlGqbGHonRbrBc0kkqDIHUUiVO/A2rBTBz5LBXKA8Fe2f34O1YiBI7ED37tTUlT3MGmLf9+0F/H4/Ww=="
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  local target="$root/third_party/tm-grammars"
  local selector="$root/tools/grammars/select-grammars.mjs"
  local languages="$root/tools/grammars/languages.txt"
  local stamp
  stamp="$version $integrity $(cat "$selector" "$languages" | sha256sum | cut -d' ' -f1)"

  if [ -f "$target/selected/.stamp" ] && [ "$(cat "$target/selected/.stamp")" = "$stamp" ]; then
    return 0
  fi
  local package="$target/node_modules/tm-grammars"
  # A package is trusted only when this script unpacked it after checking it; one left by
  # an older bootstrap that did not check is fetched again.
  if [ "$(cat "$package/.velmor-integrity" 2>/dev/null)" != "$integrity" ]; then
    velmor_fetch_grammars "$version" "$integrity" "$package" || return 1
  fi
  node "$selector" "$package" "$target/selected" || return 1
  echo "$stamp" >"$target/selected/.stamp"
}

# Downloads the package tarball, checks it against `integrity` and unpacks it into `package`.
velmor_fetch_grammars() {
  local version="$1" integrity="$2" package="$3"
  local download
  download="$(mktemp -d)"
  echo "bootstrap: installing tm-grammars $version"
  if ! (cd "$download" && npm pack --prefer-offline --silent --loglevel=error "tm-grammars@$version" >/dev/null); then
    echo "bootstrap: tm-grammars $version could not be downloaded from the npm registry." >&2
    rm -rf "$download"
    return 1
  fi
  local tarball="$download/tm-grammars-$version.tgz"
  local actual=""
  if [ -f "$tarball" ]; then
    actual="sha512-$(node -e 'const crypto = require("crypto"), fs = require("fs");
      process.stdout.write(crypto.createHash("sha512").update(fs.readFileSync(process.argv[1])).digest("base64"));' "$tarball")"
  fi
  if [ "$actual" != "$integrity" ]; then
    echo "bootstrap: the downloaded tm-grammars $version package does not match the integrity hash recorded in tools/bootstrap.d/grammars.sh, so it was not installed." >&2
    rm -rf "$download"
    return 1
  fi
  rm -rf "$package"
  mkdir -p "$package"
  if ! tar -xzf "$tarball" -C "$package" --strip-components=1 --no-same-owner; then
    echo "bootstrap: the tm-grammars $version package could not be unpacked." >&2
    rm -rf "$download" "$package"
    return 1
  fi
  echo "$integrity" >"$package/.velmor-integrity"
  rm -rf "$download"
}

velmor_install_grammars
