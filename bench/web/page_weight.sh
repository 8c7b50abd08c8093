#!/usr/bin/env bash
# Builds the web page (preset "web") and prints what it loads before its
# first frame and how soon that frame comes (bench/web/page_weight.mjs).
# Needs the packages emscripten, chromium and nodejs (tools/install-deps.sh --test).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
cd tests/web
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
node "$top/bench/web/page_weight.mjs"
