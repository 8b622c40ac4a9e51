#!/usr/bin/env bash
# Builds quorvane into build/ (or $BUILD_DIR), installing what is missing first.
#
# Usage: scripts/build.sh [BUILD_TYPE [TARGET...]]
#   BUILD_TYPE  the CMake build type, RelWithDebInfo by default
#   TARGET      what to build (quorvane, quorvane_tests, ...); everything by default
# Environment: BUILD_DIR, the build directory (build by default); CMAKE_ARGS,
# further arguments for the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_type=${1:-RelWithDebInfo}
shift || true
build_dir=${BUILD_DIR:-build}
echo "==> configuring $build_dir ($build_type)" >&2
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" --log-level=WARNING ${CMAKE_ARGS:-}
targets=()
if (($#)); then targets=(--target "$@"); fi
echo "==> building ${*:-every target} in $build_dir" >&2
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
