#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/, with warnings as errors, and runs it. Any sanitizer report
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=build-asan
export CMAKE_ARGS="-DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON ${CMAKE_ARGS:-}"
# halt_on_error makes a report end the test that triggered it, so ctest sees it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
bash scripts/build.sh RelWithDebInfo
echo "==> running the tests in build-asan under the sanitizers" >&2
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
