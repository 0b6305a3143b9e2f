#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test, then runs each libFuzzer target for a few seconds. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Tests that open a real window get a virtual display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset debug -j "$jobs"
else
  ctest --preset debug -j "$jobs"
fi

# The host bridge's threads under ThreadSanitizer; only its own small suite is built.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target vantaro_orvane_tests
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1} build/tsan/tests/vantaro_orvane_tests

bash scripts/fuzz.sh "${VANTARO_FUZZ_SECONDS:-5}"
