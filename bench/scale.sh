#!/usr/bin/env bash
# The scaling run: quorvane's time and peak memory as each input dimension
# grows tenfold, three sizes each (see bench/README.md).
#
# Usage: bench/scale.sh [--runs R] [--cap SECONDS] [--sizes A,B,C] [--keep] [DIMENSION...]
#        bench/scale.sh --list          (the dimensions with their sizes)
# Environment: BUILD=DIR to use the quorvane already built in DIR instead of
#              building build-release/.
# Without DIMENSION every dimension runs. Per size: median wall time of R
# runs (default 3; a run of 10 s or more is the only one), CPU time, peak RSS,
# input and output bytes; per step the growth factor per tenfold input. A run
# longer than the cap (default 120 s) is killed and shown as "> 120 s". The
# closing tables are Markdown, ready for bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

for arg in "$@"; do
  case $arg in
    --list | -h | --help) exec python3 bench/scale.py "$arg" ;;
  esac
done

bash scripts/install-deps.sh python3 time >&2

build=${BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build-release
  BUILD_DIR=$build bash scripts/build.sh Release >/dev/null
fi
exec python3 bench/scale.py --bin "$build/quorvane" "$@"
