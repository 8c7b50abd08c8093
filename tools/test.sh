#!/usr/bin/env bash
# Builds Duvo and runs every test: the unit and flow tests (ctest, with the
# terminal tests in tmux and the window tests in Xvfb), then the web page in a
# headless browser. Arguments go to CMake for the native build
# (CI: -DDUVO_WARNINGS_AS_ERRORS=ON).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh" --test
jobs=$(nproc)

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@" >/dev/null
cmake --build "$top/build" -j"$jobs"
ctest --test-dir "$top/build" --output-on-failure -j"$jobs"

"$top/tests/web/run.sh"
