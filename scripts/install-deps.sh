#!/usr/bin/env bash
# Installs, from Debian's archive, what building and testing need.
set -euo pipefail

packages=(
  build-essential cmake libgtest-dev libbenchmark-dev clang-format
  zlib1g-dev
  # The X11 widget set: Xlib, Xft with fontconfig, and a font for captions.
  libx11-dev libxft-dev libfontconfig-dev fonts-dejavu-core
  # The 32-bit Windows build and Wine to run its tests (and a display for
  # Wine should a test ever want one).
  g++-mingw-w64-i686 wine wine32:i386 xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# wine32 comes from the i386 archive.
dpkg --print-foreign-architectures | grep -qx i386 ||
  "${sudo[@]}" dpkg --add-architecture i386
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
