#!/usr/bin/env bash
# Builds Duvo, installs it into build/stage and starts it in the folder this
# was called from, which Dir, Roms and Play then show (the splash picture is
# found in build/stage/share/duvo). Extra arguments go to duvo (e.g. --terminal).
# It may be started through a link. Builds in one tree take turns: another
# run.sh or test.sh building here is waited for, not Duvo running from it.
set -euo pipefail
top=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$top/tools/install-deps.sh"
mkdir -p "$top/build"
exec 9>"$top/build/.lock"
flock -n 9 || { echo "run.sh: waiting for another build in $top/build" >&2 && flock 9; }
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# What the install step takes: the program, its picture, icons and manual page.
cmake --build "$top/build" -j"$(nproc)" --target duvo duvo_splash duvo_icon_pngs duvo_manual
cmake --install "$top/build" --prefix "$top/build/stage" >/dev/null
exec 9>&-
exec "$top/build/stage/bin/duvo" "$@"
