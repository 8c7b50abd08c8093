#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: the files it
# holds, the depends found from the linked libraries, the desktop entry's,
# metainfo's and manual page's validators, and that the duvo it installs
# starts in an empty folder and finds its splash picture.
# Usage: package_test.sh CPACK BUILD_DIR. Ends with 77 (skipped) when a tool
# is missing.
set -euo pipefail
cpack=$1
build=$2
for tool in dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli groff; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (tools/install-deps.sh --test installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! "$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB failed"
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one package: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
icons=()
for size in 32 64 128 256; do icons+=("./usr/share/icons/hicolor/${size}x${size}/apps/duvo.png"); done
for path in ./usr/bin/duvo ./usr/share/duvo/duvo.drv ./usr/share/man/man6/duvo.6.gz \
  ./usr/share/applications/duvo.desktop ./usr/share/metainfo/org.duvo.duvo.metainfo.xml "${icons[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
if grep -v -e '^\./usr/' -e '^\./$' <<<"$contents"; then fail "files outside /usr (above)"; fi

# The depends come from the libraries the program links, not from a list.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for library in libc6 libsdl2-2.0-0 libpng16-16 libchafa0 libncursesw6; do
  [[ "$depends" == *"$library "* ]] || fail "Depends lacks $library"
done

root="$work/root"
dpkg -x "$deb" "$root"

for size in 32 64 128 256; do
  kind=$(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/duvo.png")
  [[ "$kind" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "icon $size: $kind"
done

if ! output=$(desktop-file-validate "$root/usr/share/applications/duvo.desktop" 2>&1) || [ -n "$output" ]; then
  fail "desktop-file-validate: $output"
fi
metainfo="$root/usr/share/metainfo/org.duvo.duvo.metainfo.xml"
if ! output=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
  grep -qE '^[EWIP]: ' <<<"$output"; then
  fail "appstreamcli validate: $output"
fi
page=$(zcat "$root/usr/share/man/man6/duvo.6.gz")
output=$(groff -man -ww -z <<<"$page" 2>&1) || true
[ -z "$output" ] || fail "groff warns about the manual page: $output"
# Every option the program lists is in the manual page.
help=$("$root/usr/bin/duvo" --help 2>&1 || true)
page_text=${page//\\-/-}
for option in $(grep -oE -- '(^| )--?[a-z][a-z-]*' <<<"$help" | sort -u); do
  [[ "$page_text" == *"$option"* ]] || fail "the manual page lacks $option"
done

# The installed program, from an empty folder: its picture is found beside
# /usr/bin, so the run reaches the farewell screen and ends with 0 (a missing
# picture ends it with 1).
mkdir "$work/empty"
cat >"$work/login.script" <<'SCRIPT'
wait 15
key Space
wait 1
type Tester
key Enter
wait 1
key F10
wait 1
key Space
SCRIPT
status=0
(cd "$work/empty" && "$root/usr/bin/duvo" --headless --script "$work/login.script") || status=$?
[ "$status" -eq 0 ] || fail "the installed duvo ended with $status in an empty folder"

[ "$failures" -eq 0 ] || exit 1
echo "all package checks passed"
