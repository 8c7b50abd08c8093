#!/usr/bin/env bash
# Builds the web page (preset "web") and drives it in Debian's headless
# chromium: the page test, then the idle page's processor time as a figure.
# Needs the packages emscripten, chromium and nodejs (tools/install-deps.sh --test).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
# The preset builds with Ninja; a build folder made before with another
# generator is made again (it takes seconds).
cache=build/web/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  rm -rf build/web
fi
cmake --preset web >/dev/null
cmake --build --preset web

cd "$top/tests/web"
# puppeteer-core as pinned by package-lock.json; installed again when the lock changes.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
node page_test.mjs
node file_page_test.mjs
node idle_cpu.mjs
