#!/usr/bin/env bash
# Builds the quorvane binary (not the tests) and runs `quorvane list` on the
# bundled example repository. The build's progress goes to standard error,
# the report to standard output.
#
# Usage: scripts/demo.sh [ARGUMENTS of quorvane list...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh RelWithDebInfo quorvane >&2
build_dir=${BUILD_DIR:-build}
bin="$(pwd)/$build_dir/quorvane"
echo "==> running quorvane list${*:+ $*} in examples/demo" >&2
cd examples/demo
"$bin" list "$@"
