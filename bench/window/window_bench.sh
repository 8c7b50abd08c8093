#!/usr/bin/env bash
# The window host's figures on a virtual X server: exec to first frame (and
# DOSBox's, when it is installed, timed the same way), key to pixels at the
# splash picture and at the prompt (with and without the focus leaving and
# coming back before each key), the boot's length and Pong's pace.
# Goals: key to pixels under 3 ms at the 95th percentile in every case; exec
# to first frame no slower than DOSBox's; the boot 14 s; Pong 18.2065 a second.
# Usage: bench/window/window_bench.sh [build folder]   (RUNS=20 TRIALS=40;
# DUVO_OPTIONS, e.g. "--look=vga --speaker=model", go to every Duvo run)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${RUNS:-20}
trials=${TRIALS:-40}
read -r -a options <<<"${DUVO_OPTIONS:-}"

command -v Xvfb >/dev/null || { echo "window_bench: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }
cmake --build "$build" --target duvo window_latency_bench duvo_latency_probe pong_pacing_bench \
  -j"$(nproc)" >/dev/null
bench="$build/bench/window/window_latency_bench"
probe="$build/bench/window/duvo_latency_probe"

# A black root, so that the first frame is the first pixel that is not black.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -br -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
read -r display <"$fifo"
rm -f "$fifo"
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT
export DISPLAY=":$display"

echo "load before: $(uptime)"
# The splash picture lies beside the program in the build tree.
cd "$build/shell"
if command -v dosbox >/dev/null; then
  # Runs in turn with DOSBox's, so that both meet the same load.
  other=(-- dosbox)
else
  other=()
  echo "(dosbox is not installed: no comparison)"
fi
echo "== exec to first frame, $runs runs each"
"$bench" first-frame "$runs" ./duvo "${options[@]}" "${other[@]}" 2>/dev/null
echo "== the same where a session bus address is set (as in a desktop session; without"
echo "   one the library tries to start a bus when it starts, which costs a few ms)"
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$bench" first-frame "$runs" ./duvo "${options[@]}" "${other[@]}" 2>/dev/null
echo "== duvo --mute, $runs runs"
"$bench" first-frame "$runs" ./duvo --mute "${options[@]}" 2>/dev/null
echo "== key to pixels, $trials keys each"
"$bench" keys splash "$trials" "$probe" splash --mute "${options[@]}" 2>/dev/null
"$bench" keys prompt "$trials" "$probe" prompt --mute "${options[@]}" 2>/dev/null
"$bench" keys prompt-focus "$trials" "$probe" prompt --mute "${options[@]}" 2>/dev/null
echo "== the boot"
"$bench" boot ./duvo --mute "${options[@]}" 2>/dev/null
echo "== Pong's pace"
"$build/bench/pong/pong_pacing_bench" 5 "${options[@]}" 2>/dev/null
echo "load after: $(uptime)"
