# Sourced by tools/bootstrap.sh (and by tools/build.sh when the grammars are missing).
# Installs the pinned tm-grammars npm package into third_party/tm-grammars/ (ignored by
# git) and selects the grammars the build embeds into third_party/tm-grammars/selected/.
# A second run with the same version and selection does nothing.

velmor_install_grammars() {
  local version="1.32.22"
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  local target="$root/third_party/tm-grammars"
  local selector="$root/tools/grammars/select-grammars.mjs"
  local languages="$root/tools/grammars/languages.txt"
  local stamp
  stamp="$version $(cat "$selector" "$languages" | sha256sum | cut -d' ' -f1)"

  if [ -f "$target/selected/.stamp" ] && [ "$(cat "$target/selected/.stamp")" = "$stamp" ]; then
    return 0
  fi
  local package="$target/node_modules/tm-grammars"
  if [ ! -f "$package/package.json" ] || ! grep -q "\"version\": \"$version\"" "$package/package.json"; then
    echo "bootstrap: installing tm-grammars $version"
    mkdir -p "$target"
    npm install --prefix "$target" --no-save --no-package-lock --ignore-scripts --no-audit --no-fund \
      --loglevel=error "tm-grammars@$version" >/dev/null
  fi
  node "$selector" "$package" "$target/selected"
  echo "$stamp" >"$target/selected/.stamp"
}

velmor_install_grammars
