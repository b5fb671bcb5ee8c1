#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Idempotent, and quiet when everything is already there.
set -euo pipefail

# Wine runs the Windows build in the tests: Debian's 32-bit wine32 needs the
# i386 architecture, which apt has to learn the packages of first. googletest
# brings GoogleTest's sources for the tests' cross-build.
wine_packages=(wine wine32:i386 googletest)
wine_missing=()
for p in "${wine_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    wine_missing+=("$p")
  fi
done
if [ ${#wine_missing[@]} -ne 0 ]; then
  echo "Installing: ${wine_missing[*]}"
  wine_sudo=""
  [ "$(id -u)" -eq 0 ] || wine_sudo="sudo"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $wine_sudo dpkg --add-architecture i386
  fi
  $wine_sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  $wine_sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
    install -y -qq --no-install-recommends "${wine_missing[@]}" >/dev/null
fi

packages=(
  build-essential cmake pkg-config clang-format jq
  libcairo2-dev libpixman-1-dev libfontconfig-dev libfreetype-dev
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev libbenchmark-dev
  binutils-mingw-w64-i686 g++-mingw-w64-i686
  libsdl2-dev libx11-dev xvfb x11-utils xdotool imagemagick x11-apps openbox
  libpng-dev chromium
  nlohmann-json3-dev libcli11-dev
  libwayland-dev weston libdecor-0-plugin-1-cairo fonts-wine
  clang libclang-rt-14-dev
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
