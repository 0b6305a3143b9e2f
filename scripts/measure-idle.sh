#!/usr/bin/env bash
# Measures what the window game costs while it sits idle on level 1: the share of one
# core it uses and its peak resident memory. Runs it under a virtual display (xvfb-run)
# with a fresh temporary data folder, so the player's own save is never touched.
#
#   scripts/measure-idle.sh [--settle SECONDS] [--sample SECONDS] [--binary PATH]
#
# Prints "cpu_percent=N.N" (of one core, over the sample window) and "peak_rss_mb=N.N"
# (VmHWM at the end of the window), then stops the game.
set -euo pipefail
cd "$(dirname "$0")/.."

settle=5
sample=10
binary=build/release/app/vantaro
while [ $# -gt 0 ]; do
  case "$1" in
    --settle) settle="$2"; shift 2 ;;
    --sample) sample="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    *) echo "measure-idle: unknown option '$1'" >&2; exit 2 ;;
  esac
done

if [ "$binary" = build/release/app/vantaro ]; then
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target vantaro >/dev/null
fi
if [ ! -x "$binary" ]; then
  echo "measure-idle: no game binary at '$binary'" >&2
  exit 1
fi

work=$(mktemp -d)
game_pid=""
stop_game() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill -TERM "$game_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$game_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$game_pid" 2>/dev/null || true
  fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop_game EXIT

# The inner shell writes its own pid and then becomes the game, so the pid read back is
# the game's and not the virtual display's.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash -c 'echo $$ >"$1/pid"; exec "$2" --data-dir "$1/data"' _ "$work" "$(realpath "$binary")" \
  >"$work/out.log" 2>&1 &

for _ in $(seq 100); do
  [ -s "$work/pid" ] && break
  sleep 0.1
done
if [ ! -s "$work/pid" ]; then
  echo "measure-idle: the game did not start" >&2
  cat "$work/out.log" >&2
  exit 1
fi
game_pid=$(cat "$work/pid")

# utime + stime of the process, in clock ticks. The command name is in parentheses and
# may hold spaces, so the fields are counted from after the last ')'.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$game_pid/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

sleep "$settle"
if ! kill -0 "$game_pid" 2>/dev/null; then
  echo "measure-idle: the game exited while settling" >&2
  cat "$work/out.log" >&2
  exit 1
fi
ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_time=$(date +%s.%N)
sleep "$sample"
end_ticks=$(cpu_ticks)
end_time=$(date +%s.%N)
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")

awk -v t0="$start_ticks" -v t1="$end_ticks" -v s0="$start_time" -v s1="$end_time" -v hz="$ticks_per_second" \
  -v kb="$peak_kb" 'BEGIN {
    printf "cpu_percent=%.1f\n", 100.0 * (t1 - t0) / hz / (s1 - s0)
    printf "peak_rss_mb=%.1f\n", kb / 1024.0
  }'
