#!/usr/bin/env bash
# Installs what building and testing quorvane needs on a Debian machine, as
# root: the Debian packages (with any further ones named on the command line),
# then the pinned tree-sitter sources from npm. Only what is missing is
# installed, so a second run is quick and needs no root.
#
# Usage: scripts/install-deps.sh [PACKAGE...]
set -euo pipefail
cd "$(dirname "$0")/.."

# patch applies our fixes to copies of grammar sources (cmake/*.patch);
# python3 runs the benchmark's generators, which a test reads.
packages=(g++ cmake make git pkg-config ca-certificates patch python3
  libtomlplusplus-dev nlohmann-json3-dev libicu-dev libfmt-dev libgtest-dev "$@")
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "==> installing Debian packages: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tree-sitter runtime and grammars are pinned C sources from npm; install
# scripts are never run, only the sources are used. The stamp is the lock file
# the sources were installed from.
stamp=node_modules/.quorvane-lock
if ! cmp -s package-lock.json "$stamp" 2>/dev/null; then
  echo "==> fetching the pinned tree-sitter runtime and grammars (npm ci)" >&2
  npm ci --ignore-scripts --no-audit --no-fund >&2
  cp package-lock.json "$stamp"
fi
