#!/usr/bin/env bash
# tools/install-deps.sh against stand-ins for apt-get, apt-cache, dpkg-query,
# id and sudo, on a PATH that holds nothing else: which packages each command
# asks for, the lock timeout, waiting for the package lists' lock, root, sudo,
# and the message when there is neither.
# Usage: install_deps_test.sh SOURCE_DIR
set -euo pipefail
script="$1/tools/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The stand-ins read their answers from files in $work and log their calls.
bin="$work/bin"
mkdir "$bin"
for tool in bash env grep seq cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
# The last argument is the package; installed ones are listed in
# $STATE/installed, held ones (installed too) in $STATE/held.
grep -qx "${!#}" "$STATE/held" && printf 'hold ok installed' && exit 0
grep -qx "${!#}" "$STATE/installed" && printf 'install ok installed' || exit 1
EOF
# Like apt-cache's, the answer goes on after the candidate, with the version
# table: a reader that stops early must not turn it into a failure.
cat >"$bin/apt-cache" <<'EOF'
#!/bin/bash
# In German where a German LANGUAGE reaches it, as apt-cache is.
candidate="Candidate"
[ "${LANGUAGE:-}" = de ] && [ "${LC_ALL:-}" != C ] && candidate="Installationskandidat"
if grep -qx "$2" "$STATE/known"; then printf '%s:\n  %s: 1.0\n' "$2" "$candidate"; else printf '%s:\n  %s: (none)\n' "$2" "$candidate"; fi
for i in $(seq 5000); do echo "     1.0 500 http://deb.debian.org/debian bookworm/main amd64 Packages"; done
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$STATE/calls"
if [[ " $* " == *" update "* ]] && [ "$(cat "$STATE/locked")" -gt 0 ]; then
  echo $(( $(cat "$STATE/locked") - 1 )) >"$STATE/locked"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
EOF
cat >"$bin/id" <<'EOF'
#!/bin/bash
cat "$STATE/uid"
EOF
cat >"$bin/sleep" <<'EOF'
#!/bin/bash
echo "sleep $*" >>"$STATE/calls"
EOF
chmod +x "$bin"/*
cat >"$work/sudo" <<'EOF'
#!/bin/bash
echo "sudo" >>"$STATE/calls"
exec "$@"
EOF
chmod +x "$work/sudo"

# One run: installed packages, known packages, uid, whether sudo is there,
# how many updates find the lock held, and the script's arguments.
run() {
  local installed=$1 known=$2 uid=$3 sudo=$4 locked=$5
  shift 5
  export STATE="$work/state"
  rm -rf "$STATE" && mkdir "$STATE"
  tr ' ' '\n' <<<"$installed" >"$STATE/installed"
  tr ' ' '\n' <<<"${HELD:-}" >"$STATE/held"
  tr ' ' '\n' <<<"$known" >"$STATE/known"
  echo "$uid" >"$STATE/uid"
  echo "$locked" >"$STATE/locked"
  touch "$STATE/calls"
  rm -f "$bin/sudo"
  [ "$sudo" = none ] || ln -s "$work/sudo" "$bin/sudo"
  status=0
  output=$(PATH="$bin" bash "$script" "$@" 2>&1) || status=$?
  calls=$(cat "$STATE/calls")
}
check() {
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    echo "  status $status; output: $output"
    echo "  calls: $calls"
    failures=$((failures + 1))
  fi
}
has() { [[ "$1" == *"$2"* ]]; }
lacks() { [[ "$1" != *"$2"* ]]; }

build="build-essential cmake pkg-config python3 console-setup-linux libsdl2-dev libpng-dev libncurses-dev libchafa-dev zlib1g-dev libgif-dev cbios"
tests="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst-dev tmux chromium sox ffmpeg file dpkg-dev debhelper lintian desktop-file-utils appstream groff-base emscripten ninja-build nodejs npm"

run "$build" "" 0 none 0
check "nothing missing: no apt-get" [ "$status" -eq 0 -a -z "$calls" ]

run "${build/libgif-dev/}" "libgif-dev libgtest-dev" 0 none 0
check "root: installs what is missing, waiting for dpkg's lock, without update" \
  has "$calls" "apt-get -q -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends libgif-dev"
check "root: no update when the lists know the package" lacks "$calls" update
check "root: no sudo" lacks "$calls" sudo
check "root: building needs no test library" lacks "$calls" libgtest-dev

run "${build/cbios/}" "cbios" 0 none 0
check "building and running asks for C-BIOS, which Play runs" has "$calls" " cbios"

run "$build" "$tests" 0 none 0 --test
for package in $tests; do
  check "--test asks for $package" has "$calls" " $package"
done
run "$build" "$tests" 0 none 0 --web
check "--web asks for emscripten, ninja and pasmo, not the tests" \
  [ "$(grep -o ' install .*' <<<"$calls")" = " install -y -qq --no-install-recommends emscripten ninja-build pasmo" ]

run "$build" "pasmo" 0 none 0 --test
check "--test asks for pasmo, which the page and the tests share, once" \
  [ "$(grep -o ' install .*' <<<"$calls" | grep -o ' pasmo' | wc -l)" -eq 1 ]

run "${build/cmake/}" "" 0 none 2
check "lists without the package: update first, again while locked, then install" \
  [ "$(grep -c ' update ' <<<"$calls")" -eq 3 -a "$(grep -c '^sleep' <<<"$calls")" -eq 2 ]
check "update then install" has "$calls" "install -y -qq --no-install-recommends cmake"
check "says it waits" has "$output" "waiting for another apt-get"

run "$build" "pasmo" 0 none 0 --test
check "--test asks for pasmo, which the page and the tests share, once" \
  [ "$(grep -o ' install .*' <<<"$calls" | grep -o ' pasmo' | wc -l)" -eq 1 ]

run "${build/cmake/}" "" 0 none 200
check "a lock that stays held ends with a message" \
  [ "$status" -eq 1 -a "$(grep -c ' update ' <<<"$calls")" -eq 120 ]
check "... naming what is missing" has "$output" "still missing: cmake"
check "... and no install" lacks "$calls" install

run "${build/cmake/}" "cmake" 1000 sudo 0
check "a user with sudo: apt-get through sudo" \
  [ "$status" -eq 0 -a "$(grep -c '^sudo' <<<"$calls")" -eq 1 ]
check "... with the frontend set past sudo" has "$calls" "install -y"

run "${build/cmake/}" "cmake" 1000 none 0
check "a user without sudo: status 1 and no apt-get" [ "$status" -eq 1 -a -z "$calls" ]
check "... says how to install as root" has "$output" "apt-get update && apt-get install cmake"
check "... and names the missing packages" has "$output" "missing: cmake"

run "$build" "" 0 none 0 --bogus
check "an unknown option is a usage error" [ "$status" -eq 2 -a -z "$calls" ]

run "$build" "" 0 none 0 --test --web
check "a second argument is a usage error" [ "$status" -eq 2 -a -z "$calls" ]

HELD="cmake libgif-dev" run "${build/cmake/}" "" 0 none 0
check "a held package is installed" [ "$status" -eq 0 -a -z "$calls" ]

LANGUAGE=de run "${build/cmake/}" "cmake" 0 none 0
check "under a German LANGUAGE: no update when the lists know the package" lacks "$calls" update
check "... and the install" has "$calls" "install -y -qq --no-install-recommends cmake"

[ "$failures" -eq 0 ] || exit 1
echo "all install-deps checks passed"
