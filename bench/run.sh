#!/usr/bin/env bash
# Benchmarks quorvane against its floors and prints the figures.
#
# Usage: bench/run.sh [RUNS]            (RUNS timed runs per figure, default 5)
# Environment: FILES (default 20000), SCALES (default "2000 20000 100000"),
#              SEED (default 1), SKIP_SCALING=1 to leave the scaling runs out,
#              KEEP=1 to keep the generated repositories (their folder is printed),
#              BUILD=DIR to use the binaries already built in DIR instead of
#              building build-release/ (DIR must hold quorvane and bench/parse_only).
#
# Figures, each the median of RUNS warm runs (the commands compared with one
# another are timed in turns, one run of each per round):
#   - `quorvane list` with placement off against `rg -j1` counting tag-shaped
#     tokens over the same files (the floor for reading every file);
#   - the extra time of `list` with placement on against bench/parse_only
#     parsing the tagged files with the same grammars (the floor for placement);
#   - peak resident memory of `list`;
#   - the time of `list` at each file count of SCALES.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
files=${FILES:-20000}
scales=${SCALES:-"2000 20000 100000"}
seed=${SEED:-1}

bash scripts/install-deps.sh ripgrep python3 >&2

build=${BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build-release
  BUILD_DIR=$build CMAKE_ARGS="-DQUORVANE_BENCH=ON" bash scripts/build.sh Release >/dev/null
fi
bin=$(realpath "$build/quorvane")
parse_only=$(realpath "$build/bench/parse_only")

work=$(mktemp -d /tmp/quorvane-bench.XXXXXX)
if [ -n "${KEEP:-}" ]; then
  echo "repositories kept in $work" >&2
else
  trap 'rm -rf "$work"' EXIT
fi

# A tag-shaped token: a lower-case word, an arrow, anything up to "]".
tag_pattern='\[[a-z][a-z0-9_-]*->[^\[\]]*\]'

measure() {  # measure DIR COMMAND... -> "median_wall median_cpu min_wall rss_kib status"
  local dir=$1
  shift
  python3 bench/measure.py "$runs" "$dir" -- "$@"
}

set_placement() {  # set_placement DIR on|off (sed -i writes a new file: a hard link breaks)
  sed -i "s/^enforce = '[a-z]*'/enforce = '$2'/" "$1/quorvane.toml"
}

field() { echo "$1" | cut -d' ' -f"$2"; }
ratio() { python3 -c "import sys; a,b=map(float,sys.argv[1:]); print(f'{a/b:.2f}' if b > 0 else 'n/a')" "$1" "$2"; }
mib() { python3 -c "import sys; print(f'{int(sys.argv[1])/1024:.1f}')" "$1"; }
status_note() { [ "$1" = 0 ] && echo "" || echo " (exit status $1)"; }

generate() {  # generate DIR N [TAGGED_LIST]
  local extra=()
  [ -n "${3:-}" ] && extra=(--tagged-list "$3")
  python3 bench/gen_repo.py "$1" --files "$2" --seed "$seed" "${extra[@]}" 2>/dev/null
}

make_git_copy() {  # make_git_copy FROM TO
  cp -a "$1" "$2"
  git -C "$2" init -q
  git -C "$2" add -A
  git -C "$2" -c user.name=bench -c user.email=bench@invalid commit -qm "generated" >/dev/null
}

diff_of() { python3 -c "import sys; print(f'{max(float(sys.argv[1])-float(sys.argv[2]),0):.3f}')" "$1" "$2"; }

# One figure line: label, wall and CPU seconds of a measurement, then a note.
row() { printf '  %-34s %8ss %8ss  %s\n' "$1" "$2" "$3" "${4:-}"; }
ratio_row() { printf '  %-34s %9s %9s  %s\n' "$1" "$2" "$3" "${4:-}"; }

compare_floors() {  # compare_floors DIR LABEL TAGGED_LIST
  local dir=$1 label=$2 tagged=$3
  # A second tree of hard links with placement on, so that the four commands
  # can be timed in turns (see measure.py).
  local on_dir=$dir-on
  cp -al "$dir" "$on_dir"
  set_placement "$dir" off
  set_placement "$on_dir" on
  local off rg on po
  { read -r off; read -r rg; read -r on; read -r po; } < <(python3 bench/measure.py "$runs" \
    "$dir" -- "$bin" list ::: \
    "$dir" -- rg -j1 --no-ignore --count-matches "$tag_pattern" ::: \
    "$on_dir" -- "$bin" list ::: \
    "$dir" -- "$parse_only" . "$tagged")
  rm -rf "$on_dir"
  set_placement "$dir" on
  local extra_wall extra_cpu
  extra_wall=$(diff_of "$(field "$on" 1)" "$(field "$off" 1)")
  extra_cpu=$(diff_of "$(field "$on" 2)" "$(field "$off" 2)")
  echo "== $label: $files files, $(wc -l <"$tagged") tagged, median of $runs runs"
  printf '  %-34s %9s %9s\n' "" "wall" "cpu"
  row "list, placement off" "$(field "$off" 1)" "$(field "$off" 2)" "$(status_note "$(field "$off" 5)")"
  row "rg -j1 (tag-shaped tokens)" "$(field "$rg" 1)" "$(field "$rg" 2)"
  ratio_row "ratio list-off / rg" "$(ratio "$(field "$off" 1)" "$(field "$rg" 1)")" \
    "$(ratio "$(field "$off" 2)" "$(field "$rg" 2)")" "(target <= 1.30)"
  row "list, placement on" "$(field "$on" 1)" "$(field "$on" 2)" "$(status_note "$(field "$on" 5)")"
  row "placement extra (on - off)" "$extra_wall" "$extra_cpu"
  row "parse-only of the tagged files" "$(field "$po" 1)" "$(field "$po" 2)" \
    "$("$parse_only" "$dir" "$tagged")"
  ratio_row "ratio extra / parse-only" "$(ratio "$extra_wall" "$(field "$po" 1)")" \
    "$(ratio "$extra_cpu" "$(field "$po" 2)")" "(target <= 1.20)"
  printf '  %-34s %8s MiB (placement off %s MiB; target <= 64)\n' "peak RSS, list placement on" \
    "$(mib "$(field "$on" 4)")" "$(mib "$(field "$off" 4)")"
}

echo "quorvane $("$bin" --version 2>/dev/null | head -1), $(rg --version | head -1), $(nproc) cores"
generate "$work/plain" "$files" "$work/tagged.txt"
make_git_copy "$work/plain" "$work/git"
compare_floors "$work/plain" "directory walk" "$work/tagged.txt"
compare_floors "$work/git" "git repository" "$work/tagged.txt"
echo "== /usr/bin/time -v, list with placement on, git repository:"
(cd "$work/git" && /usr/bin/time -v "$bin" list 2>&1 >/dev/null | grep -E 'Maximum resident|Elapsed' | sed 's/^\s*/  /')
rm -rf "$work/git"

if [ -z "${SKIP_SCALING:-}" ]; then
  echo "== scaling: list with placement on, directory walk, median of $runs runs (wall, cpu)"
  previous_n="" previous_t="" previous_c=""
  for n in $scales; do
    if [ "$n" = "$files" ]; then
      dir=$work/plain
    else
      dir=$work/scale-$n
      generate "$dir" "$n"
    fi
    set_placement "$dir" on
    result=$(measure "$dir" "$bin" list)
    t=$(field "$result" 1) c=$(field "$result" 2)
    growth=""
    if [ -n "$previous_n" ]; then
      growth=$(python3 -c "import sys; n0,t0,c0,n1,t1,c1=map(float,sys.argv[1:]); print(f'files x{n1/n0:.0f}, wall x{t1/t0:.2f}, cpu x{c1/c0:.2f} (target <= x{1.1*n1/n0:.1f})')" \
        "$previous_n" "$previous_t" "$previous_c" "$n" "$t" "$c")
    fi
    printf '  N=%-7s %8ss %8ss  %6.1f us/file  peak %s MiB%s  %s\n' "$n" "$t" "$c" \
      "$(python3 -c "import sys; print(f'{float(sys.argv[1])*1e6/int(sys.argv[2]):.1f}')" "$t" "$n")" \
      "$(mib "$(field "$result" 4)")" "$(status_note "$(field "$result" 5)")" "$growth"
    previous_n=$n previous_t=$t previous_c=$c
    [ "$dir" != "$work/plain" ] && rm -rf "$dir"
  done
fi
