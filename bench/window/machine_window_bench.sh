#!/usr/bin/env bash
# The built-in MSX machine in the window host on virtual X servers, beside
# openMSX (its C-BIOS MSX1, throttled as a user sees it) on the same
# cartridges in the same run:
#   - a minute at full speed of our sprites cartridge (32 sprites moving every
#     frame, three tones and noise), Duvo and openMSX at once, each on an X
#     server of its own: each one's share of a core and the frames its window
#     shows a second;
#   - the sound gaps in that minute: Duvo's sound card is SDL's disk driver,
#     which takes the samples at the card's pace and writes them to a file
#     that is then read back for silences;
#   - key to picture: SPACE held through the X test extension, the key
#     cartridge turns the whole picture white the moment it reads it, the
#     pixel read back from the server; Duvo's trials, then openMSX's.
# Goals: under 5 % of a core; 50.16 frames a second; no sound gap; key to
# picture under one MSX frame plus one refresh (19.9 + 16.7 ms) at the 95th
# percentile, and at most half of openMSX's.
# Usage: bench/window/machine_window_bench.sh [build folder]   (SECONDS_RUN=60 TRIALS=60)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${SECONDS_RUN:-60}
trials=${TRIALS:-60}
warmup=6  # C-BIOS's logo, then the cartridge

command -v Xvfb >/dev/null || { echo "machine_window_bench: Xvfb is missing" >&2; exit 2; }
cmake --build "$build" --target window_latency_bench duvo_machine_probe msx_cartridge_bench_key_colour \
  msx_cartridge_machine_sprites_forever -j"$(nproc)" >/dev/null
bench="$build/bench/window/window_latency_bench"
probe="$build/bench/window/duvo_machine_probe"
cartridges="$build/tests/msx/cartridges"
for file in "$cartridges/machine_sprites_forever.rom" "$cartridges/bench_key_colour.rom" \
  /usr/share/cbios/cbios_main_msx1.rom; do
  [ -e "$file" ] || { echo "machine_window_bench: $file is missing (pasmo, cbios)" >&2; exit 2; }
done
work=$(mktemp -d)
servers=()
cleanup() {
  for server in "${servers[@]}"; do kill "$server" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A virtual X server with a black root; its display in $display.
start_server() {
  local fifo="$work/display.$1"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -br -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  servers+=($!)
  read -r display <"$fifo"
  display=":$display"
}
start_server duvo
duvo_display=$display
start_server openmsx
openmsx_display=$display
mkdir -p "$work/openmsx-home"
cp "$cartridges/machine_sprites_forever.rom" "$work/SPRITES.ROM"
cp "$cartridges/bench_key_colour.rom" "$work/KEY.ROM"
cd "$work"
have_openmsx=$(command -v openmsx >/dev/null && echo yes || echo no)
[ "$have_openmsx" = yes ] || echo "(openmsx is not installed: no anchor)"

echo "load before: $(uptime)"
echo "== $seconds s at full speed, the sprites cartridge"
DISPLAY=$duvo_display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/duvo.raw" \
  "$bench" machine-pace "$seconds" "$warmup" "$probe" SPRITES.ROM >"$work/duvo.pace" &
duvo_run=$!
if [ "$have_openmsx" = yes ]; then
  DISPLAY=$openmsx_display OPENMSX_HOME="$work/openmsx-home" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/openmsx.raw" \
    "$bench" machine-pace "$seconds" "$warmup" openmsx -machine C-BIOS_MSX1 -cart SPRITES.ROM \
    >"$work/openmsx.pace" || true
fi
wait "$duvo_run"
cat "$work/duvo.pace"
[ "$have_openmsx" = yes ] && cat "$work/openmsx.pace"
"$bench" sound-gaps "$work/duvo.raw"

echo "== key to picture, $trials keys each, the key cartridge"
DISPLAY=$duvo_display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  "$bench" machine-keys "$trials" "$probe" KEY.ROM
if [ "$have_openmsx" = yes ]; then
  DISPLAY=$duvo_display OPENMSX_HOME="$work/openmsx-home" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE=/dev/null "$bench" machine-keys "$trials" openmsx -machine C-BIOS_MSX1 -cart KEY.ROM
fi
echo "load after: $(uptime)"
