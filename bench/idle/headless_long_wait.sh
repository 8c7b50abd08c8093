#!/usr/bin/env bash
# Real time a headless run takes when its script waits long at the splash
# picture and then presses a key: `wait 1e5` and `wait 1e12`, three runs each.
# Goal: under a second each. A run is cut at 30 s.
# Usage: bench/idle/headless_long_wait.sh [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target duvo -j8 >/dev/null
duvo=${DUVO:-$build/shell/duvo}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "load: $(uptime | sed 's/.*load/load/')"
printf '%-12s %10s %10s %10s\n' script run1 run2 run3
for seconds in 1e5 1e12; do
  # The boot's 14 s, then the long wait at the picture, a key, the name question.
  printf 'wait 15\nwait %s\nkey Space\nwait 1\ntext name.txt\n' "$seconds" >script.txt
  printf '%-12s' "wait $seconds"
  for run in 1 2 3; do
    rm -f name.txt
    start=$(date +%s%N)
    timeout 30 "$duvo" --headless --script script.txt >/dev/null 2>&1 || true
    end=$(date +%s%N)
    grep -q "Insert Username:" name.txt 2>/dev/null && mark="" || mark="!"
    printf ' %9.3f%s' "$(awk -v ns=$((end - start)) 'BEGIN { print ns / 1e9 }')" "${mark:- }"
  done
  echo
done
echo "seconds of real time; ! marks a run that did not reach the name question"
echo "goal: under 1 s each"
