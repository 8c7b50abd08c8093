#!/usr/bin/env bash
# Installs the Debian packages a command needs, when they are missing.
#
#   install-deps.sh          building and running Duvo (tools/run.sh)
#   install-deps.sh --web    ... and building the web page
#   install-deps.sh --test   everything the tests use (tools/test.sh): the test
#                            libraries, Xvfb, weston, tmux, the web page in chromium,
#                            and the Debian package's checks
#   install-deps.sh --fuzz   ... and clang for the fuzzers, pasmo for their MSX
#                            seeds (tools/fuzz.sh)
#
# Runs apt-get as root, or through sudo when that is there. Waits for another
# apt-get or dpkg to let go of the package lock rather than failing.
set -euo pipefail

build=(
  build-essential cmake pkg-config python3 console-setup-linux
  libsdl2-dev libpng-dev libncurses-dev libchafa-dev zlib1g-dev libgif-dev
  # The built-in MSX machine's BIOS, which Play runs.
  cbios
)
# pasmo assembles the page's sample cartridges, which its built-in machine plays.
web=(emscripten ninja-build pasmo)
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxtst-dev libxdamage-dev tmux
  # A Wayland compositor on Xvfb that doubles the display's pixels: the
  # window's high-density test.
  weston
  chromium
  # The formatting check.
  clang-format
  # Readers of the recordings Duvo writes (RF64 past 4 GiB among them).
  sox ffmpeg
  # The MSX engine's references (z80ex for the processor, openMSX on C-BIOS
  # for pictures and sound) and the assembler of our test cartridges.
  libz80ex-dev openmsx pasmo
  # The Debian package (built from debian/) and its checks.
  file dpkg-dev debhelper lintian desktop-file-utils appstream groff-base
)

usage() {
  echo "usage: install-deps.sh [--web | --test | --fuzz]" >&2
  exit 2
}
[ $# -le 1 ] || usage
packages=("${build[@]}")
case "${1:-}" in
  "") ;;
  --web) packages+=("${web[@]}") ;;
  --test)
    packages+=("${web[@]}" "${tests[@]}")
    # The browser test runs on Node.js and installs puppeteer-core with npm;
    # either may come from outside Debian.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  --fuzz) packages+=(clang pasmo) ;;
  *) usage ;;
esac

# What dpkg and apt say is read in the C locale, whatever language the user
# reads them in. A package is there when it is installed, held or not.
in_c() { env -u LANGUAGE LC_ALL=C "$@"; }
missing=()
for p in "${packages[@]}"; do
  # A package two groups share (pasmo) is asked for once.
  [[ " ${missing[*]-} " == *" $p "* ]] && continue
  [[ "$(in_c dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" == *" ok installed" ]] ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

explain() {
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: $1 As root, run:" >&2
  echo "  apt-get update && apt-get install ${missing[*]}" >&2
  echo "install-deps: or install sudo, add yourself to the sudo group, log in again" \
    "and run this again." >&2
  exit 1
}
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || explain "Installing them needs root, and sudo is not installed."
  as_root=(sudo)
fi
echo "install-deps: installing ${missing[*]}" >&2

# Another apt-get or dpkg (an unattended upgrade, a second terminal) may hold
# the lock: wait for it up to ten minutes. (sudo clears the environment, so
# the frontend is set on the command line.)
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
failed() {
  if [ ${#as_root[@]} -gt 0 ]; then
    explain "sudo apt-get $1 failed (see above)."
  fi
  echo "install-deps: apt-get $1 failed (see above); still missing: ${missing[*]}" >&2
  exit 1
}
# The lock timeout covers dpkg's lock, not that of the package lists, so
# update waits for it here.
update_lists() {
  local attempt output
  for attempt in $(seq 120); do
    output=$("${as_root[@]}" env -u LANGUAGE LC_ALL=C.UTF-8 "${apt[@]}" update -qq 2>&1) && return 0
    if ! grep -q 'Could not get lock' <<<"$output"; then
      echo "$output" >&2
      return 1
    fi
    [ "$attempt" -eq 1 ] && echo "install-deps: waiting for another apt-get to let go of its lock" >&2
    sleep 5
  done
  echo "$output" >&2
  return 1
}
# The lists are fetched again only when they lack a package (a fresh machine).
unknown=0
for p in "${missing[@]}"; do
  [[ "$(in_c apt-cache policy "$p" 2>/dev/null)" == *"Candidate: "[!\(]* ]] || unknown=1
done
if [ "$unknown" -eq 1 ]; then
  update_lists || failed update
fi
"${as_root[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" || failed install
