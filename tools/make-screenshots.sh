#!/usr/bin/env bash
# Makes the README's screenshots again: runs Duvo on the headless host in a
# small sample folder and saves the header frame, the help panel and a
# listing into docs/screenshots/, and the help panel as a 1280x960 window
# shows it in each look. BUILD_DIR chooses the build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target duvo

# A fixed folder name, so the listing's folder line stays the same.
sample="${TMPDIR:-/tmp}/duvo-sample"
rm -rf "$sample"
mkdir -p "$sample"
script=$(mktemp)
trap 'rm -rf "$sample" "$script"' EXIT
for name in GAME1.ROM GAME2.ROM DEMO.ROM README.TXT; do
  printf 'sample\n' >"$sample/$name"
done
mkdir "$sample/SAVES"

shots="$top/docs/screenshots"
mkdir -p "$shots"
# The window's looks: the help panel at 1280x960.
for look in sharp vga; do
  cat >"$script" <<SCRIPT
wait 15
key Space
wait 1
type Tester
key Enter
wait 1
key F1
wait 1
screenshot $shots/look-$look.png 1280x960
key F10
wait 1
key Space
SCRIPT
  (cd "$sample" && "$build/shell/duvo" --headless --look="$look" --script "$script")
done

cat >"$script" <<SCRIPT
wait 15
key Space
wait 1
type Tester
key Enter
wait 1
screenshot $shots/header-frame.png
key F1
wait 1
screenshot $shots/help-panel.png
key F2
wait 1
screenshot $shots/listing.png
key F10
wait 1
key Space
SCRIPT
cd "$sample"
"$build/shell/duvo" --headless --script "$script"
echo "screenshots written to $shots"
