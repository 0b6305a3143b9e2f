#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 5) on its seed corpus. A crash, leak or hang fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

shopt -s nullglob
ran=0
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus_seed="fuzz/corpus/${name#fuzz_}"
  work="build/fuzz/corpus/${name}"
  mkdir -p "$work"
  [ -d "$corpus_seed" ] && cp -n "$corpus_seed"/* "$work"/ 2>/dev/null || true
  echo "fuzzing ${name} for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=0 "$work" >"build/fuzz/${name}.log" 2>&1 ||
    { tail -n 40 "build/fuzz/${name}.log"; echo "fuzzer ${name} failed"; exit 1; }
  ran=$((ran + 1))
done
echo "fuzzers run: ${ran}"
