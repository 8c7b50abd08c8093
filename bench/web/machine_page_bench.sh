#!/usr/bin/env bash
# Builds the web page (preset "web") and the sprites cartridge, and prints
# the built-in machine's figures in the page beside openMSX's on the same
# cartridge (bench/web/machine_page_bench.mjs): share of a core, frames a
# second and sound gaps over a minute.
# Needs emscripten, chromium, nodejs, pasmo, and for the anchor openMSX and
# Xvfb (tools/install-deps.sh --test).
# Usage: bench/web/machine_page_bench.sh [native build folder]   (SECONDS_RUN=60)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$top/build}")
cd "$top"
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
cmake --build "$build" --target msx_cartridge_machine_sprites_forever >/dev/null
cd tests/web
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
echo "load before: $(uptime)"
node "$top/bench/web/machine_page_bench.mjs" "$build/tests/msx/cartridges/machine_sprites_forever.rom"
echo "load after: $(uptime)"
