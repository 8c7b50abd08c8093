#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Duvo need,
# when they are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang
  libsdl2-dev libpng-dev libncurses-dev libchafa-dev zlib1g-dev
  console-setup-linux python3
  libgtest-dev libgmock-dev libgif-dev libbenchmark-dev
  xvfb xauth libxtst-dev libxdamage-dev tmux
)
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten chromium)
  command -v node >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
