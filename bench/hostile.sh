#!/usr/bin/env bash
# Hostile files: the CPU time, wall time and peak memory of `quorvane list` on
# one crafted file per grammar and kind, at 100 KB and 1 MB (see
# bench/README.md, "Hostile files: the work bound").
#
# Usage: bench/hostile.sh [--sizes A,B] [--cap SECONDS] [--grammars a,b] [--keep DIR]
# Environment: BUILD=DIR to use the quorvane already built in DIR instead of
#              building build-release/.
# Prints a line per file, then the Markdown table for bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v python3 >/dev/null 2>&1 || {
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3 >/dev/null
}

build=${BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build-release
  BUILD_DIR=$build bash scripts/build.sh Release >/dev/null
fi
exec python3 bench/hostile.py --bin "$build/quorvane" "$@"
