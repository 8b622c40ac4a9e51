#!/usr/bin/env bash
# Installs what building and testing quorvane needs on a Debian machine, as root.
# Only missing packages are installed, so a second run is quick.
set -euo pipefail

# patch applies our fixes to copies of grammar sources (cmake/*.patch).
packages=(g++ cmake make git pkg-config ca-certificates patch
  libtomlplusplus-dev nlohmann-json3-dev libicu-dev libfmt-dev libgtest-dev)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
