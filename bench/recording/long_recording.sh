#!/usr/bin/env bash
# A recording longer than a WAV file holds: a headless run that plays Pong
# games and then waits at the prompt for HOURS (default 13.6, past 4 GiB of
# samples), recorded with --record-audio. Prints the real time, the peak
# resident memory (goal: the same as a short run's, under 40 MB), the file's
# size and form, and the sample counts that sox and ffprobe read (goal: the
# run's length to the sample). Needs some 4.5 GB free in the scratch folder.
# Usage: bench/recording/long_recording.sh [build folder] [scratch folder]
set -euo pipefail
top=$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)
build=${1:-$top/build}
scratch=${2:-${TMPDIR:-/tmp}}
hours=${HOURS:-13.6}
games=${GAMES:-5}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target duvo duvo_splash -j8 >/dev/null
duvo=${DUVO:-$build/shell/duvo}
work=$(mktemp -d "$scratch/duvo-recording-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

run() {  # name, seconds at the prompt
  {
    printf 'wait 15\nkey Enter\nwait 1\ntype Tester\nkey Enter\nwait 1\n'
    for _ in $(seq "$games"); do printf 'type q1v8ka\nkey Enter\nwait 100\nkey x\nwait 1\n'; done
    printf 'wait %s\ntype Quit\nkey Enter\nwait 1\nkey Enter\n' "$2"
  } >"$1.script"
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$1.rss" "$duvo" --headless --script "$1.script" --record-audio "$1.wav"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000)) >"$1.ms"
}

echo "load: $(uptime | sed 's/.*load/load/')"
run short 10
run long "$(awk -v h="$hours" 'BEGIN { print h * 3600 }')"
printf '%-6s %9s %9s %14s %5s %12s %12s\n' run real_s peak_MB bytes form sox ffprobe
for name in short long; do
  samples_sox=$(sox --i -s "$name.wav" 2>/dev/null || echo "-")
  samples_ffprobe=$(ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 "$name.wav" 2>/dev/null || echo "-")
  printf '%-6s %9.1f %9.1f %14d %5s %12s %12s\n' "$name" \
    "$(awk -v ms="$(cat "$name.ms")" 'BEGIN { print ms / 1000 }')" \
    "$(awk -v kb="$(cat "$name.rss")" 'BEGIN { print kb / 1024 }')" \
    "$(stat -c %s "$name.wav")" "$(head -c 4 "$name.wav")" "$samples_sox" "$samples_ffprobe"
  # The samples a whole file holds, from its size.
  echo "       samples by size: $((($(stat -c %s "$name.wav") - 80) / 2))"
done
