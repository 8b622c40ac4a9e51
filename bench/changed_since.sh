#!/usr/bin/env bash
# `review --changed-since A..B` against its floor: `review` alone plus the
# `git diff-tree` it runs for the range, one after the other (see
# bench/README.md).
#
# Usage: bench/changed_since.sh [RUNS]      (RUNS timed runs per figure, default 7)
# Environment: FILES (default 3000): the generated repository's file count,
#              every file changed by its last commit (gen_changed.py);
#              REPO=DIR RANGE=A..B: also a real repository, cloned into a
#              temporary directory with B checked out and a manifest added;
#              BUILD=DIR to use the quorvane in DIR instead of building
#              build-release/.
#
# Per repository, the median wall and CPU time (CPU with git's) of each
# command, then the ratio of `review --changed-since` to the floor, wall and
# CPU.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
files=${FILES:-3000}

build=${BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build-release
  BUILD_DIR=$build bash scripts/build.sh Release >/dev/null
fi
bin=$(realpath "$build/quorvane")

work=$(mktemp -d /tmp/quorvane-changed.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The diff quorvane runs for a range, with the same options.
diff_tree=(git -c core.fsmonitor=false diff-tree -p -M --unified=0 --no-color --no-ext-diff
  --no-textconv --no-relative --src-prefix=a/ --dst-prefix=b/ --ignore-submodules=all)

compare() {  # compare NAME DIR A B
  local name=$1 dir=$2 left=$3 right=$4
  local figures
  figures=$(python3 bench/measure.py "$runs" "$dir" -- "$bin" review \
    ::: "$dir" -- "${diff_tree[@]}" "$left" "$right" \
    ::: "$dir" -- "$bin" review --changed-since "$left..$right")
  python3 - "$name" "$figures" <<'EOF'
import sys
name, figures = sys.argv[1], sys.argv[2].split("\n")
(rw, rc, *_), (dw, dc, *_), (cw, cc, *_) = [[float(x) for x in l.split()[:2]] for l in figures]
print(f"{name}:")
print(f"  review                        {rw:7.3f} s wall {rc:7.3f} s CPU")
print(f"  git diff-tree                 {dw:7.3f} s wall {dc:7.3f} s CPU")
print(f"  review --changed-since A..B   {cw:7.3f} s wall {cc:7.3f} s CPU")
print(f"  ratio to review + diff-tree   {cw / (rw + dw):7.2f} wall    {cc / (rc + dc):7.2f} CPU")
EOF
}

python3 bench/gen_changed.py "$work/generated" --files "$files"
compare "generated, $files files changed" "$work/generated" HEAD~1 HEAD

if [ -n "${REPO:-}" ]; then
  range=${RANGE:?RANGE=A..B is needed with REPO}
  git clone -q --no-checkout "$REPO" "$work/real"
  git -C "$work/real" checkout -q --detach "${range#*..}"
  printf '[[requirements]]\nid = "REQ-BENCH-1"\ntitle = "The benchmark has one requirement"\n' \
    >"$work/real/quorvane.toml"
  name=$(basename "$REPO" .git)
  [ "$name" != repo ] || name=$(basename "$(dirname "$REPO")")  # a mirror's owner+name/repo
  compare "$name $range" "$work/real" "${range%%..*}" "${range#*..}"
fi
