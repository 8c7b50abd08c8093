#!/usr/bin/env bash
# Processor time and peak resident memory of Duvo while it waits, in the
# window host on a virtual X server: 10 s each in WaitSeconds, in ReadLine and
# in a PollKey loop. Goal: under 2 % of one core each, under 40 MB at the peak.
# Usage: bench/idle/idle_cpu.sh [build folder] [extra duvo options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
shift || true
measure_seconds=${MEASURE_SECONDS:-10}
settle_seconds=1

command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
probe="$build/bench/idle/duvo_idle_probe"
cmake --build "$build" --target duvo_idle_probe -j"$(nproc)" >/dev/null || [ -x "$probe" ]

# The server writes its display number to the pipe once it is ready.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
read -r display <"$fifo"
rm -f "$fifo"
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT

clock_ticks=$(getconf CLK_TCK)
# utime + stime of every thread of the process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

printf '%-10s %16s %16s\n' "wait" "processor" "peak resident"
for how in wait readline poll; do
  DISPLAY=":$display" "$probe" "$how" "$@" 2>/dev/null &
  pid=$!
  sleep "$settle_seconds"
  before=$(cpu_ticks "$pid")
  sleep "$measure_seconds"
  after=$(cpu_ticks "$pid")
  peak=$(peak_kb "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v how="$how" -v ticks=$((after - before)) -v hz="$clock_ticks" -v s="$measure_seconds" \
    -v kb="$peak" 'BEGIN { printf "%-10s %12.2f %%   %13.1f MB\n", how, 100 * ticks / hz / s, kb / 1024 }'
done
echo "goal: under 2 % of one core each, under 40 MB peak resident"
