#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each for a bounded time.
#
# Usage: scripts/fuzz.sh [SECONDS per target, default 60] [TARGET...]
# Environment: FUZZ_JOBS targets run side by side (default 3).
#
# Every input in fuzz/regressions/<target>/ is replayed first. The growing
# corpus lives in build-fuzz/corpus/<target>/ (seeded from fuzz/corpus/);
# crashing, hanging and leaking inputs land in build-fuzz/artifacts/<target>/,
# and the script fails when any target found one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
all_targets=(fuzz_manifest fuzz_tags fuzz_diff fuzz_symbols fuzz_cmake)
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")
jobs=${FUZZ_JOBS:-3}

bash scripts/install-deps.sh
if ! command -v clang++ >/dev/null 2>&1 ||
  ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi
if [ -f package-lock.json ] && ! cmp -s package-lock.json node_modules/.quorvane-lock 2>/dev/null; then
  npm ci --ignore-scripts --no-audit --no-fund >&2
  cp package-lock.json node_modules/.quorvane-lock
fi

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

declare -A dict=([fuzz_manifest]=manifest.dict [fuzz_tags]=tags.dict [fuzz_diff]=diff.dict
  [fuzz_cmake]=cmake.dict [fuzz_symbols]=symbols.dict)
# The symbol target takes source files of up to 256 KiB whole, and builds
# nested files of up to 4 MiB and a million levels from a few bytes. Each
# parse is bounded by the work it counts, but a parse of 4 MiB that runs to
# its allowance takes up to a minute and over a gigabyte under the
# sanitizers: a hang there is a run much longer than that.
declare -A max_len=([fuzz_symbols]=262144) timeout=([fuzz_symbols]=300) \
  rss_limit=([fuzz_symbols]=4096)

run_target() {
  local target=$1
  local corpus=build-fuzz/corpus/$target artifacts=build-fuzz/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  local regressions=(fuzz/regressions/"$target"/*)
  if [ -e "${regressions[0]}" ]; then
    "build-fuzz/fuzz/$target" -rss_limit_mb="${rss_limit[$target]:-2048}" "${regressions[@]}" \
      >"build-fuzz/$target.replay.log" 2>&1 ||
      { echo "$target: a regression input fails again (build-fuzz/$target.replay.log)"; return 1; }
  fi
  local status=0
  "build-fuzz/fuzz/$target" "$corpus" "fuzz/corpus/$target" \
    -dict="fuzz/${dict[$target]}" -max_total_time="$seconds" -timeout="${timeout[$target]:-10}" \
    -rss_limit_mb="${rss_limit[$target]:-2048}" -max_len="${max_len[$target]:-65536}" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >"build-fuzz/$target.log" 2>&1 || status=$?
  local stats
  stats=$(grep -E 'stat::number_of_executed_units|cov: ' "build-fuzz/$target.log" | tail -2 | tr '\n' ' ' || true)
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
