#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each for a bounded time.
#
# Usage: scripts/fuzz.sh [SECONDS per target, default 60] [TARGET...]
# Environment: FUZZ_JOBS targets run side by side (default 3).
#
# The targets, their dictionaries (in fuzz/) and their seed programs are
# those fuzz/CMakeLists.txt defines. Every input in fuzz/regressions/<target>/
# is replayed first. The growing corpus lives in build-fuzz/corpus/<target>/,
# seeded from fuzz/corpus/<target>/ and from what the target's seed program
# writes into build-fuzz/seeds/<target>/; crashing, hanging and leaking inputs
# land in build-fuzz/artifacts/<target>/, and the script fails when any
# target found one. Each target's last line gives its inputs per second
# (exec/s) and its coverage (cov: edges, ft: features).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-3}

bash scripts/install-deps.sh clang libclang-rt-14-dev
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_FUZZ=ON >/dev/null
# One line per target: the target, its dictionary, and its seed program if
# it has one.
declare -A dictionary seeder
all_targets=()
while read -r target dict seeds; do
  all_targets+=("$target")
  dictionary[$target]=$dict
  seeder[$target]=${seeds:-}
done <build-fuzz/fuzz/targets.txt
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  [ -n "${dictionary[$target]:-}" ] || { echo "unknown fuzz target: $target" >&2; exit 2; }
done
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# fuzz_items takes small files (libFuzzer keeps them far below the 4 KiB
# allowed), some hundreds a second under the sanitizers. fuzz_items_deep
# takes source files of up to 256 KiB whole, and builds nested files of up
# to 4 MiB and a million levels from a few bytes. Each parse is bounded by
# the work it counts, but a parse of 4 MiB that runs to its allowance takes
# up to a minute and over a gigabyte under the sanitizers: a hang there is a
# run much longer than that.
declare -A max_len=([fuzz_items]=4096 [fuzz_items_deep]=262144) \
  timeout=([fuzz_items_deep]=300) rss_limit=([fuzz_items_deep]=4096)
# The grammars give fuzz_items tens of thousands of coverage features, and
# libFuzzer's default (entropic) schedule then spends most of each run
# updating their frequencies: without it fuzz_items ran five times as many
# inputs in three minutes, and covered more. A small parse frees its memory
# within a few megabytes, so a smaller quarantine and shorter allocation
# stacks still catch a use after free, at less cost per input.
declare -A flags=([fuzz_items]=-entropic=0) \
  asan_options=([fuzz_items]=quarantine_size_mb=16:malloc_context_size=5)

run_target() {
  local target=$1
  local corpus=build-fuzz/corpus/$target artifacts=build-fuzz/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  local regressions=(fuzz/regressions/"$target"/*)
  if [ -e "${regressions[0]}" ]; then
    ASAN_OPTIONS=${asan_options[$target]:-${ASAN_OPTIONS:-}} \
      "build-fuzz/fuzz/$target" -rss_limit_mb="${rss_limit[$target]:-2048}" "${regressions[@]}" \
      >"build-fuzz/$target.replay.log" 2>&1 ||
      { echo "$target: a regression input fails again (build-fuzz/$target.replay.log)"; return 1; }
  fi
  local seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds+=("fuzz/corpus/$target")
  if [ -n "${seeder[$target]}" ]; then
    "build-fuzz/fuzz/${seeder[$target]}" "build-fuzz/seeds/$target"
    seeds+=("build-fuzz/seeds/$target")
  fi
  local status=0
  ASAN_OPTIONS=${asan_options[$target]:-${ASAN_OPTIONS:-}} \
    "build-fuzz/fuzz/$target" "$corpus" "${seeds[@]}" ${flags[$target]:-} \
    -dict="fuzz/${dictionary[$target]}" -max_total_time="$seconds" -timeout="${timeout[$target]:-10}" \
    -rss_limit_mb="${rss_limit[$target]:-2048}" -max_len="${max_len[$target]:-65536}" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >"build-fuzz/$target.log" 2>&1 || status=$?
  local stats
  stats=$(grep -E '^#[0-9]+' "build-fuzz/$target.log" | tail -1 || true)
  if [ $status -ne 0 ]; then
    echo "$target: FOUND A PROBLEM (status $status): see build-fuzz/$target.log and $artifacts/"
    return 1
  fi
  echo "$target: clean after ${seconds}s; $stats"
}

failed=0
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
  if ((${#pids[@]} >= jobs)); then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
