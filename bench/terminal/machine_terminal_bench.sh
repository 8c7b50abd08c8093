#!/usr/bin/env bash
# Builds Duvo and the sprites cartridge, and prints the built-in machine's
# figures in the terminal host (a tmux pane) beside openMSX's on the same
# cartridge (bench/terminal/machine_terminal_bench.py): share of a core,
# frames a second to the terminal, sound gaps.
# Needs tmux, pasmo, cbios, and for the anchor openMSX and Xvfb
# (tools/install-deps.sh --test).
# Usage: bench/terminal/machine_terminal_bench.sh [build folder]
#        (SECONDS_RUN=60 SIZE=80x25 COLORTERM=truecolor)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
command -v tmux >/dev/null || { echo "machine_terminal_bench: tmux is missing" >&2; exit 2; }
cmake --build "$build" --target duvo msx_cartridge_machine_sprites_forever -j8 >/dev/null
# The sound gaps are read by the window's benchmark, where it is built.
gap_reader=()
if cmake --build "$build" --target window_latency_bench -j8 >/dev/null 2>&1; then
  gap_reader=("$build/bench/window/window_latency_bench")
fi
echo "load before: $(uptime)"
python3 "$top/bench/terminal/machine_terminal_bench.py" "$build/shell/duvo" \
  "$build/tests/msx/cartridges/machine_sprites_forever.rom" "${gap_reader[@]}"
echo "load after: $(uptime)"
