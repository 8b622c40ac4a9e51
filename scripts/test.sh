#!/usr/bin/env bash
# Builds quorvane and its tests into build/ (or $BUILD_DIR), with warnings as
# errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
CMAKE_ARGS="-DQUORVANE_WERROR=ON ${CMAKE_ARGS:-}" bash scripts/build.sh
build_dir=${BUILD_DIR:-build}
echo "==> running the tests in $build_dir" >&2
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
