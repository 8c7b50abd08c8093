#!/usr/bin/env bash
# Processor time of Duvo itself at its four waits: the boot's timed waits, the
# splash picture's key poll, the name question and the prompt. 10 s each, in
# the window host on a virtual X server, the terminal host in tmux and (with
# --page) the web page in headless chromium. Prints one table.
# Goals: under 0.5 % of one core in the window and the terminal; the page's
# renderer under 1 % at the splash picture.
# Usage: bench/idle/wait_cpu.sh [--page] [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
page=no
if [ "${1:-}" = --page ]; then page=yes; shift; fi
build=${1:-$top/build}
measure_seconds=${MEASURE_SECONDS:-10}
settle_seconds=1
# The boot's waits add up to 14 s; the splash picture follows.
boot_seconds=14

for tool in Xvfb tmux; do
  command -v $tool >/dev/null || { echo "wait_cpu: $tool is missing" >&2; exit 2; }
done
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target duvo duvo_x_keys -j8 >/dev/null
# DUVO names another build of the program to measure (the keys come from this one).
duvo=${DUVO:-$build/shell/duvo}
keys="$build/bench/idle/duvo_x_keys"
work=$(mktemp -d)
socket="duvo-wait-cpu-$$"

# The server writes its display number to the pipe once it is ready.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
read -r display <"$work/display"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  kill $server 2>/dev/null
  wait $server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Nanoseconds on a processor of the whole process, threads that ended
# included: the kernel's process clock (clock_getcpuclockid's clock for pid).
cpu_nanoseconds() {
  python3 -c 'import sys, time; print(time.clock_gettime_ns(((~int(sys.argv[1])) << 3) | 2))' "$1"
}
# Percent of one core that pid takes over the next measure_seconds.
measure() {
  local before after
  before=$(cpu_nanoseconds "$1")
  sleep "$measure_seconds"
  after=$(cpu_nanoseconds "$1")
  awk -v ns=$((after - before)) -v s="$measure_seconds" 'BEGIN { printf "%.3f", 100 * ns / 1e9 / s }'
}

# Runs the four waits on one host: $1 its name, $2 a command that presses the
# key named by its argument, $3 the process id, $4 a command that prints the
# screen's text when the host can tell it.
four_waits() {
  local name=$1 press=$2 pid=$3 screen=${4:-} boot splash name_question prompt
  sleep "$settle_seconds"
  boot=$(measure "$pid")
  # The splash picture is drawn once (through the symbol renderer in the
  # terminal): 4 s leave that out of its figure.
  sleep $((boot_seconds + 4 - settle_seconds - measure_seconds))
  splash=$(measure "$pid")
  $press Return
  sleep "$settle_seconds"
  name_question=$(measure "$pid")
  if [ -n "$screen" ] && ! $screen | grep -q "Insert Username:"; then
    echo "wait_cpu: $name is not at the name question" >&2
    exit 1
  fi
  $press Return
  sleep "$settle_seconds"
  prompt=$(measure "$pid")
  if [ -n "$screen" ] && $screen | grep -q "Insert Username:"; then
    echo "wait_cpu: $name did not leave the name question" >&2
    exit 1
  fi
  printf '%-10s %10s %% %10s %% %10s %% %10s %%\n' "$name" "$boot" "$splash" "$name_question" \
    "$prompt"
}

window_press() { DISPLAY=":$display" "$keys" "$1"; }
terminal_press() { tmux -L "$socket" send-keys -t pane "Enter"; }
terminal_screen() { tmux -L "$socket" capture-pane -p -t pane; }

echo "processor time, ${measure_seconds} s each, $(nproc) cores; load: $(uptime | sed 's/.*load/load/')"
printf '%-10s %12s %12s %12s %12s\n' host boot splash name prompt

cd "$work"
DISPLAY=":$display" "$duvo" --mute --scale 1 2>/dev/null &
window=$!
four_waits window window_press $window
kill -TERM $window
wait $window 2>/dev/null || true

tmux -L "$socket" -f /dev/null new-session -d -s pane -x 80 -y 25 "$duvo --terminal --mute"
terminal=$(tmux -L "$socket" display-message -p -t pane '#{pane_pid}')
four_waits terminal terminal_press "$terminal" terminal_screen
tmux -L "$socket" kill-server

if [ $page = yes ]; then
  (cd "$top/tests/web" && node "$top/bench/idle/page_wait_cpu.mjs")
fi
echo "load after: $(uptime | sed 's/.*load/load/')"
echo "goal: under 0.5 % each in the window and the terminal; the page's renderer under 1 % at the splash"
