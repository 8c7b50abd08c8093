#!/usr/bin/env bash
# Builds Duvo and runs every test: the unit and flow tests (ctest, with the
# terminal tests in tmux and the window tests in Xvfb), then the web page in a
# headless browser. Arguments go to CMake for the native build
# (CI: -DDUVO_WARNINGS_AS_ERRORS=ON). It may be started through a link.
# Builds in one tree take turns: another run.sh or test.sh here is waited for.
set -euo pipefail
top=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$top/tools/install-deps.sh" --test
jobs=$(nproc)
mkdir -p "$top/build"
exec 9>"$top/build/.lock"
flock -n 9 || { echo "test.sh: waiting for another build in $top/build" >&2 && flock 9; }

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@" >/dev/null
cmake --build "$top/build" -j"$jobs"
ctest --test-dir "$top/build" --output-on-failure -j"$jobs"

"$top/tests/web/run.sh"
