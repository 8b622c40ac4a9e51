#!/usr/bin/env bash
# Builds quorvane and runs `quorvane list` on the bundled example repository.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
build_dir=${BUILD_DIR:-build}
bin="$(pwd)/$build_dir/quorvane"
cd examples/demo
"$bin" list "$@"
