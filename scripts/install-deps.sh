#!/usr/bin/env bash
# Installs from Debian's archive what the build needs: `install-deps.sh run`
# for building the program, `install-deps.sh test` (the default) for
# building and running every test as well.
set -euo pipefail

run_packages=(
  build-essential cmake
  # The X11 widget set: Xlib, Xft with fontconfig, a font for captions, and
  # libpng for the icon.
  libx11-dev libxft-dev libfontconfig-dev fonts-dejavu-core libpng-dev
)
test_packages=(
  libgtest-dev libbenchmark-dev clang-format
  # The icon maker's test: icotool takes the .ico apart.
  icoutils
  # End-to-end tests: a private X server, synthetic input, screenshots.
  xvfb xauth libxtst-dev imagemagick
  # The 32-bit Windows build and Wine (with its fonts) to run its tests.
  g++-mingw-w64-i686 wine wine32:i386 fonts-wine
  # Sanitizers, Valgrind, libFuzzer, and the desktop entry's checker.
  clang libclang-rt-14-dev valgrind desktop-file-utils
  # The packages: the Windows installer's maker, and the checkers of the
  # Debian package, its AppStream data and its man page.
  nsis lintian appstream man-db
)

packages=("${run_packages[@]}")
case "${1:-test}" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac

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
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 ||
    "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
