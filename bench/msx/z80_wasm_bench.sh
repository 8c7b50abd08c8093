#!/usr/bin/env bash
# The Z80 benchmark in WebAssembly: bench/msx/z80_bench.cpp built with
# Debian's emscripten (the web preset's toolchain) and run under node.
# Goal: at least 60 times the MSX's 3.58 MHz (215 MHz).
# Usage: bench/msx/z80_wasm_bench.sh [build folder] [runs] [emulated seconds]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build/z80-bench-wasm}
command -v em++ >/dev/null || { echo "z80_wasm_bench: em++ is missing (apt-get install emscripten)" >&2; exit 2; }
command -v node >/dev/null || { echo "z80_wasm_bench: node is missing" >&2; exit 2; }
mkdir -p "$build"
# As the web preset: Debian's emscripten finds its node modules there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The flags the web preset's Release build gives its own sources.
em++ -std=c++20 -O3 -DNDEBUG -I"$top" "$top/bench/msx/z80_bench.cpp" \
  -sENVIRONMENT=node -o "$build/z80_bench.js"
echo "load before: $(uptime)"
# That emscripten's loader would fetch() the .wasm file where node has fetch.
node --no-experimental-fetch "$build/z80_bench.js" "${2:-7}" "${3:-60}"
