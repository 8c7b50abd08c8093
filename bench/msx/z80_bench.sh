#!/usr/bin/env bash
# The Z80's emulated MHz on bench/msx/z80_bench.cpp's fixed instruction mix,
# natively and in WebAssembly (the same source built with Debian's emscripten,
# the web preset's toolchain, and run under node), each pinned to one core.
# Goals: at least 200 times the MSX's 3.58 MHz natively (716 MHz), at least
# 60 times in WebAssembly (215 MHz).
# Usage: bench/msx/z80_bench.sh [build folder]   (CORE=2 RUNS=7 SECONDS=60:
# the core to pin to, the runs, the emulated seconds of each)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
core=${CORE:-2}
runs=${RUNS:-7}
seconds=${SECONDS_EMULATED:-60}
command -v taskset >/dev/null || { echo "z80_bench: taskset is missing (util-linux)" >&2; exit 2; }

cmake --build "$build" --target z80_bench -j"$(nproc)" >/dev/null
echo "load before: $(uptime)"
echo "== native, on core $core"
taskset -c "$core" "$build/bench/msx/z80_bench" "$runs" "$seconds"

if ! command -v em++ >/dev/null || ! command -v node >/dev/null; then
  echo "(emscripten or node is missing: no WebAssembly figures)"
  exit 0
fi
wasm="$build/z80-bench-wasm"
mkdir -p "$wasm"
# As the web preset: Debian's emscripten finds its node modules there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The web preset's Release flags.
em++ -std=c++20 -O3 -DNDEBUG -I"$top" "$top/bench/msx/z80_bench.cpp" -sENVIRONMENT=node \
  -o "$wasm/z80_bench.js"
echo "load before: $(uptime)"
echo "== WebAssembly under node $(node --version), on core $core"
# Without this, that emscripten's loader would fetch() the .wasm file, as node
# has fetch now.
taskset -c "$core" node --no-experimental-fetch "$wasm/z80_bench.js" "$runs" "$seconds"
