#!/usr/bin/env bash
# Builds the Debian source and binary packages from a copy of the source
# tree, as a packager does (dpkg-buildpackage in a clean checkout), and
# checks them: lintian --pedantic finds nothing that is not overridden, the
# package holds its files where its section says, its depends come from the
# linked libraries, the desktop entry's, metainfo's and manual page's
# validators pass, and the duvo it installs starts in an empty folder and
# finds its splash picture.
# Usage: package_test.sh SOURCE_DIR. Ends with 77 (skipped) when a tool is
# missing.
set -euo pipefail
source_dir=$1
for tool in dpkg-buildpackage dh lintian dpkg-deb file desktop-file-validate appstreamcli groff; do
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

# The files of the checkout as they are now, without build folders or the
# repository itself; dpkg-buildpackage writes its results beside the copy.
copy="$work/duvo"
mkdir "$copy"
if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$copy"
else
  tar -C "$source_dir" --exclude-vcs --exclude='./build*' -cf - . | tar -xf - -C "$copy"
fi

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
if ! (cd "$copy" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) \
  >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log"
  echo "FAIL: dpkg-buildpackage -us -uc failed"
  exit 1
fi
changes=("$work"/duvo_*.changes)
deb=("$work"/duvo_*_*.deb)
[ ${#changes[@]} -eq 1 ] && [ ${#deb[@]} -eq 1 ] && [ -f "${deb[0]}" ] ||
  { echo "FAIL: not one package: ${changes[*]} ${deb[*]}"; exit 1; }
deb=${deb[0]}
echo "package: $(basename "$deb")"

# The source and binary packages: every tag that is left must be overridden
# with its reason, informational and pedantic ones too, so that a lost
# hardening flag or a stray section shows here.
lintian_output=$(lintian --pedantic --display-info "${changes[0]}" 2>&1) || true
echo "lintian: ${lintian_output:-(nothing)}"
if grep -qE '^[EWIP]: ' <<<"$lintian_output"; then fail "lintian tags not overridden (above)"; fi

[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section is $(dpkg-deb -f "$deb" Section)"
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
has() { grep -qxE "$1" <<<"$contents" || fail "the package lacks $1"; }
has '\./usr/games/duvo'
has '\./usr/share/duvo/duvo\.drv'
has '\./usr/share/man/man6/duvo\.6\.gz'
has '\./usr/share/applications/duvo\.desktop'
has '\./usr/share/metainfo/org\.duvo\.duvo\.metainfo\.xml'
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do has "\./usr/share/icons/hicolor/${size}x${size}/apps/duvo\.png"; done
for doc in copyright 'changelog\.gz' 'NEWS(\.gz)?' 'README\.md(\.gz)?'; do has "\./usr/share/doc/duvo/$doc"; done
if grep -v -e '^\./usr/' -e '^\./$' <<<"$contents"; then fail "files outside /usr (above)"; fi
if grep -e '^\./usr/bin/' -e '^\./usr/local/' <<<"$contents"; then fail "files beside /usr/games (above)"; fi

# The depends come from the libraries the program links, and the BIOS that
# Play's machine runs.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for package in libc6 libsdl2-2.0-0 libpng16-16 libchafa0 libncursesw6 cbios; do
  [[ "$depends, " == *"$package "* || "$depends, " == *"$package,"* ]] || fail "Depends lacks $package"
done
[ "$(dpkg-deb -f "$deb" Suggests)" = openmsx ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"

root="$work/root"
dpkg -x "$deb" "$root"

for size in "${sizes[@]}"; do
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
for section in BUGS AUTHOR COPYRIGHT; do
  grep -qx "\.SH $section" <<<"$page" || fail "the manual page has no $section section"
done
[[ "$page" == *"/usr/share/duvo"*"/usr/games/duvo"* ]] || fail "the manual page names other folders"
# Every option the program lists is in the manual page.
help=$("$root/usr/games/duvo" --help 2>&1 || true)
page_text=${page//\\-/-}
for option in $(grep -oE -- '(^| )--?[a-z][a-z-]*' <<<"$help" | sort -u); do
  [[ "$page_text" == *"$option"* ]] || fail "the manual page lacks $option"
done

# The installed program, from an empty folder: its picture is found in
# share/duvo beside games/, so the run reaches the farewell screen and ends
# with 0 (a missing picture ends it with 1).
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
(cd "$work/empty" && "$root/usr/games/duvo" --headless --script "$work/login.script") || status=$?
[ "$status" -eq 0 ] || fail "the installed duvo ended with $status in an empty folder"

[ "$failures" -eq 0 ] || exit 1
echo "all package checks passed"
