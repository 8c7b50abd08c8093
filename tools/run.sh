#!/usr/bin/env bash
# Builds Duvo, installs it into build/stage and starts it in the folder this
# was called from, which Dir, Roms and Play then show (the splash picture is
# found in build/stage/share/duvo). Extra arguments go to duvo (e.g. --terminal).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# What the install step takes: the program, its picture, icons and manual page.
cmake --build "$top/build" -j"$(nproc)" --target duvo duvo_splash duvo_icon_pngs duvo_manual
cmake --install "$top/build" --prefix "$top/build/stage" >/dev/null
exec "$top/build/stage/bin/duvo" "$@"
