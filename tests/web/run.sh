#!/usr/bin/env bash
# Builds the web page (preset "web") and the native program, and drives the
# page in Debian's headless chromium: the page tests, then the idle page's
# processor time as a figure.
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
# The page's screens are compared with the native program's headless dumps;
# its built-in machine plays the keyboard cartridge of the machine's tests.
if [ -z "${DUVO_PROGRAM:-}" ]; then
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target duvo -j"$(nproc)"
  cmake --build build --target msx_cartridge_machine_keyboard -j"$(nproc)" 2>/dev/null ||
    echo "(the keyboard cartridge is not built: pasmo or the tests are missing)"
fi

cd "$top/tests/web"
# puppeteer-core as pinned by package-lock.json; installed again when the lock changes.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
node page_test.mjs
node file_page_test.mjs
node controls_test.mjs
node files_test.mjs
node phone_test.mjs
node link_test.mjs
node offline_test.mjs
node machine_test.mjs
node look_test.mjs
node idle_cpu.mjs
