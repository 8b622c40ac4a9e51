#!/usr/bin/env bash
# Builds quorvane into build/ (or $BUILD_DIR), installing dependencies first.
# Usage: scripts/build.sh [cmake build type]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The tree-sitter runtime and grammars are pinned C sources from npm; install
# scripts are never run, only the sources are used.
if [ -f package-lock.json ]; then
  stamp=node_modules/.quorvane-lock
  if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
    npm ci --ignore-scripts --no-audit --no-fund >&2
    cp package-lock.json "$stamp"
  fi
fi

build_type=${1:-RelWithDebInfo}
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
