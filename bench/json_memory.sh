#!/usr/bin/env bash
# Peak memory of the JSON documents against their size (see bench/README.md,
# "JSON documents: peak memory").
#
# Usage: bench/json_memory.sh [N]        (N requirements, default 20000)
# Environment: BUILD=DIR to use the quorvane already built in DIR instead of
#              building build-release/.
#
# Writes a manifest of N requirements, each with a title and the default
# required stages, and nothing else, then runs each command once and prints
# its output bytes, the peak resident set size as /usr/bin/time -v reports it
# ("Maximum resident set size"), the peak as a multiple of the output, and the
# wall time. The first row, `list --ids` of one requirement, loads the same
# report and writes almost nothing: the floor that loading alone costs.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20000}

bash scripts/install-deps.sh python3 time >&2

build=${BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build-release
  BUILD_DIR=$build bash scripts/build.sh Release >/dev/null
fi
bin=$(realpath "$build/quorvane")

work=$(mktemp -d /tmp/quorvane-json-memory.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 - "$count" "$work/quorvane.toml" <<'EOF'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w") as out:
    out.write("[scan]\ngit = 'off'\n")
    for n in range(count):
        out.write(f"\n[[requirements]]\nid = 'REQ-R-{n}'\ntitle = 'The system handles case {n}'\n")
EOF
read -r -a ids <<<"$(python3 -c "import sys; print(' '.join(f'REQ-R-{n}' for n in range(int(sys.argv[1]))))" "$count")"

run() {  # run LABEL ARGS...
  local label=$1
  shift
  local status=0
  (cd "$work" && /usr/bin/time -v -o "$work/time.txt" "$bin" "$@" >"$work/out.txt") || status=$?
  local bytes rss wall
  bytes=$(stat -c %s "$work/out.txt")
  rss=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/time.txt")
  wall=$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  python3 -c '
import sys
label, bytes_, rss_kib, wall, status = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
mb = lambda n: n / 1e6
ratio = f"{rss_kib * 1024 / bytes_:.1f}" if bytes_ >= 1e6 else "-"
print(f"| {label} | {mb(bytes_):.1f} MB | {mb(rss_kib * 1024):.1f} MB | {ratio} | {wall} | {status} |")
' "$label" "$bytes" "$rss" "$wall" "$status"
}

echo "$count requirements, $bin"
echo
echo "| command | output | peak RSS | peak / output | wall | status |"
echo "|---|---|---|---|---|---|"
run "\`list --ids REQ-R-0 --json\` (floor)" list --ids REQ-R-0 --json
run "\`list --json\`" list --json
run "\`check --json\`" check --json
run "\`lint --json\`" lint --json
run "\`change compile --json\` of every id" change compile --json "${ids[@]}"
