#!/usr/bin/env bash
# The MSX machine's benchmark: one emulated minute of our sprites-and-sound
# cartridge, natively (msx_machine_bench) and in WebAssembly (the same
# source built with Debian's emscripten, run under node), while openMSX runs
# the same cartridge on its C-BIOS MSX1 for a minute at full speed under a
# virtual X server, as the anchor. Prints each one's processor time as a
# share of one core and its peak memory.
# Goals: under 3 % of a core natively, under 10 % in WebAssembly.
#
#   bench/msx/machine_bench.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$top/build}")
cbios=/usr/share/cbios
cartridge="$build/tests/msx/cartridges/machine_sprites_forever.rom"
native="$build/bench/msx/msx_machine_bench"
seconds=60
for file in "$native" "$cartridge" "$cbios/cbios_main_msx1.rom"; do
  [ -e "$file" ] || { echo "machine_bench: $file is missing (build the tests; install cbios)" >&2; exit 2; }
done
work=$(mktemp -d)
cleanup() {
  [ -n "${openmsx:-}" ] && kill "$openmsx" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
echo "load before: $(uptime)"

# openMSX in the background for the same minute: throttled, as a user sees it.
if command -v openmsx >/dev/null && command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  echo "after time $seconds exit" >"$work/run.tcl"
  mkdir -p "$work/home"
  DISPLAY=":$(cat "$work/display")" OPENMSX_HOME="$work/home" \
    /usr/bin/time -f "%U %S %M %e" -o "$work/openmsx.time" \
    openmsx -machine C-BIOS_MSX1 -cart "$cartridge" -script "$work/run.tcl" >"$work/openmsx.log" 2>&1 &
  openmsx=$!
else
  echo "openMSX or Xvfb is not installed: no anchor"
fi

echo "== native"
"$native" "$cbios" "$cartridge" "$seconds"

echo "== WebAssembly under node"
if command -v em++ >/dev/null && command -v node >/dev/null; then
  # As the web preset: Debian's emscripten finds its node modules there.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  if em++ -std=c++20 -O3 -DNDEBUG -I"$top" "$top/bench/msx/machine_bench.cpp" \
    "$top"/msx/machine/*.cpp "$top"/msx/video/*.cpp "$top"/msx/sound/*.cpp \
    "$top"/msx/cartridge/*.cpp -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 \
    -o "$work/machine_bench.js"; then
    # That emscripten's loader would fetch() the .wasm file where node has fetch.
    node --no-experimental-fetch "$work/machine_bench.js" "$cbios" "$cartridge" "$seconds"
  else
    echo "the WebAssembly build failed (above)"
  fi
else
  echo "em++ or node is missing (tools/install-deps.sh --web)"
fi

if [ -n "${openmsx:-}" ]; then
  echo "== openMSX (the anchor), the same cartridge for $seconds s at full speed"
  wait "$openmsx" || true
  openmsx=""
  read -r user system peak_kb wall <"$work/openmsx.time"
  awk -v u="$user" -v s="$system" -v w="$wall" -v m="$peak_kb" 'BEGIN {
    printf "processor %.2f s in %.1f s: %.1f %% of one core; peak memory %.1f MB\n",
      u + s, w, 100 * (u + s) / w, m / 1024 }'
fi
