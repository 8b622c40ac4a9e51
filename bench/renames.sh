#!/usr/bin/env bash
# The cost of pairing every rename: `review --changed-since HEAD~1..HEAD`
# after a commit that moves and edits N tagged files (see bench/README.md).
#
# Usage: bench/renames.sh [--sizes A,B,C] [--modes moved,renamed] [--runs R] [--cap SECONDS]
# Environment: BUILD=DIR to use the quorvane already built in DIR instead of
#              building build-release/; OLD_BIN=FILE to time another build
#              of quorvane beside it (one from before renames were paired
#              whatever git's rename limit).
# Per mode and size (default 1,000, 5,000 and 20,000 files): the median wall
# and CPU time, peak RSS and placements queued, and the same figures for
# git's rename detection alone. The closing table is Markdown, ready for
# bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build-release
  BUILD_DIR=$build bash scripts/build.sh Release quorvane >/dev/null
fi
exec python3 bench/renames.py --bin "$build/quorvane" ${OLD_BIN:+--old-bin "$OLD_BIN"} "$@"
