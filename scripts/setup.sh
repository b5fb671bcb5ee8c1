#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Idempotent, and quiet when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format jq
  libcairo2-dev libpixman-1-dev libfontconfig-dev libfreetype-dev
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev libbenchmark-dev
  binutils-mingw-w64-i686 g++-mingw-w64-i686
  libsdl2-dev libx11-dev xvfb x11-utils xdotool imagemagick x11-apps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
