#!/usr/bin/env bash
# Runs a cartridge on openMSX's C-BIOS MSX1 machine under a virtual X server
# and keeps what the machine shows and holds at a moment of emulated time:
#
#   openmsx_capture.sh [--seconds S] [--sound FROM] [--trace FROM ADDRESSES]
#                      [--romtype TYPE] CARTRIDGE OUTPUT_FOLDER
#
# S is the moment (4 seconds unless given; C-BIOS starts a cartridge after
# about 2.5). TYPE is openMSX's name for the cartridge's mapper (KonamiSCC,
# ...) where it should not guess. The folder receives
#   picture.png     the raw 320x240 screenshot (the last frame drawn)
#   registers.bin   the video chip's registers 0-7
#   status.bin      its status register, read without clearing it
#   vram.bin        its 16 KB of VRAM
#   ram.bin         the 64 KB of main RAM (slot 3)
#   sound.wav       with --sound: the sound from FROM seconds to S
#                   (44.1 kHz, 16-bit mono)
#   breakpoints.txt with --trace: a line for each time the processor reaches
#                   one of the ADDRESSES (a quoted list, 0x4010 0x4020 ...)
#                   from FROM seconds to S: the time in seconds, then PC, AF,
#                   BC, DE and HL in decimal
#
# Exits 77 when openMSX, its C-BIOS machine or Xvfb is missing.
set -euo pipefail

seconds=4
sound=""
trace_from=""
breakpoints=""
rom_type=()
while [ $# -gt 2 ]; do
  case "$1" in
    --seconds) seconds=$2 ;;
    --sound) sound=$2 ;;
    --romtype) rom_type=(-romtype "$2") ;;
    --trace)
      trace_from=$2 breakpoints=$3
      shift
      ;;
    *) break ;;
  esac
  shift 2
done
if [ $# -ne 2 ]; then
  echo "usage: openmsx_capture.sh [--seconds S] [--sound FROM] [--trace FROM ADDRESSES]" \
    "[--romtype TYPE] CARTRIDGE OUTPUT_FOLDER" >&2
  exit 2
fi
cartridge=$(realpath "$1")
output=$(realpath -m "$2")

for tool in openmsx Xvfb; do
  if ! command -v "$tool" >/dev/null; then
    echo "openmsx_capture: $tool is not installed (tools/install-deps.sh --test)" >&2
    exit 77
  fi
done
mkdir -p "$output"
rm -f "$output"/{picture.png,registers.bin,status.bin,vram.bin,ram.bin,sound.wav,breakpoints.txt}

# Each run has its own X display (Xvfb picks a free one and names it on the
# descriptor) and its own openMSX home, so runs side by side share nothing
# and no one's own settings take part.
home=$(mktemp -d)
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$home/display" ] && break
  sleep 0.05
done
display=$(cat "$home/display")
if [ -z "$display" ]; then
  echo "openmsx_capture: Xvfb did not start" >&2
  exit 1
fi

here=$(dirname "$(realpath "$0")")
DISPLAY=":$display" OPENMSX_HOME="$home" DUVO_CAPTURE_OUTPUT="$output" \
  DUVO_CAPTURE_SECONDS="$seconds" DUVO_CAPTURE_SOUND="$sound" \
  DUVO_CAPTURE_TRACE_FROM="$trace_from" DUVO_CAPTURE_BREAKPOINTS="$breakpoints" \
  timeout 60 openmsx -machine C-BIOS_MSX1 -cart "$cartridge" "${rom_type[@]}" -script "$here/capture.tcl" \
  >"$home/log" 2>&1 || true
if [ ! -s "$output/vram.bin" ]; then
  echo "openmsx_capture: openMSX kept nothing; its output:" >&2
  cat "$home/log" >&2
  exit 1
fi
