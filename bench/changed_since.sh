#!/usr/bin/env bash
# `review --changed-since A..B` against its floor: `review` alone plus the
# `git diff-tree` it runs for the range, one after the other (see
# bench/README.md).
#
# Usage: bench/changed_since.sh [RUNS]      (RUNS timed runs per figure, default 7)
# Environment: FILES (default 3000): the generated repository's file count,
#              every file changed by its last commit (gen_changed.py);
#              REPO=DIR RANGE=A..B: also a real repository, cloned into a
#              temporary directory with B checked out, a manifest added and
#              every 20th C file tagged in a commit on top (the range timed
#              is then A..HEAD);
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
  left=${range%%..*}
  git clone -q --no-checkout "$REPO" "$work/real"
  git -C "$work/real" checkout -q --detach "${range#*..}"
  # A commit on top of B tags every 20th C file, so that the range changes
  # tagged lines and the working tree is compared for the tagged files.
  printf '[[requirements]]\nid = "REQ-BENCH-1"\ntitle = "The benchmark has one requirement"\n' \
    >"$work/real/quorvane.toml"
  git -C "$work/real" ls-files '*.c' '*.h' | awk 'NR % 20 == 0' | while IFS= read -r path; do
    { echo '// [impl->REQ-BENCH-1]'; cat "$work/real/$path"; } >"$work/tagged" &&
      cat "$work/tagged" >"$work/real/$path"
  done
  git -C "$work/real" add --all
  GIT_AUTHOR_NAME=Bench GIT_AUTHOR_EMAIL=bench@example.invalid GIT_COMMITTER_NAME=Bench \
    GIT_COMMITTER_EMAIL=bench@example.invalid git -C "$work/real" commit -q --no-verify -m tags
  name=$(basename "$REPO" .git)
  [ "$name" != repo ] || name=$(basename "$(dirname "$REPO")")  # a mirror's owner+name/repo
  compare "$name $range, with tags committed on top" "$work/real" "$left" HEAD
fi
