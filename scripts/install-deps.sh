#!/usr/bin/env bash
# Installs from Debian's archive what the build needs: `install-deps.sh run`
# for building the program, `install-deps.sh test` (the default) for
# building and running every test as well.
set -euo pipefail

run_packages=(
  build-essential cmake
  # The X11 widget set: Xlib, Xft with fontconfig, a font for captions,
  # libpng for the icon, and Xlib's xcb for requests sent ahead of their
  # replies.
  libx11-dev libxft-dev libfontconfig-dev fonts-dejavu-core libpng-dev
  libx11-xcb-dev
  # sd-bus, for the accessibility bus that screen readers listen on.
  pkg-config libsystemd-dev
  # The Wayland widget set: libwayland-client and its cursors, xkbcommon
  # for the keys, FreeType for text, and libdecor for the windows' frames
  # (its plugin draws them where the compositor does not).
  libwayland-dev libxkbcommon-dev libfreetype-dev libdecor-0-dev
  libdecor-0-plugin-1-cairo
)
test_packages=(
  libgtest-dev libbenchmark-dev clang-format
  # The icon maker's test: icotool takes the .ico apart.
  icoutils
  # End-to-end tests: a private X server, synthetic input, screenshots, and
  # a window manager for minimising, restoring and closing; and weston, the
  # Wayland compositor the Wayland program is tested on.
  xvfb xauth libxtst-dev imagemagick openbox weston
  # The 32-bit and 64-bit Windows builds, and Wine of both widths (with
  # its fonts) to run their tests.
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 fonts-wine
  # The arm64 Linux build: the cross compiler, Debian's arm64 libraries
  # beside the host's, and qemu to run its programs (with the arm64 C++
  # runtime).
  g++-aarch64-linux-gnu libx11-dev:arm64 libxft-dev:arm64
  libfontconfig-dev:arm64 libpng-dev:arm64 libx11-xcb-dev:arm64
  libsystemd-dev:arm64 libwayland-dev:arm64 libxkbcommon-dev:arm64
  libfreetype-dev:arm64 libdecor-0-dev:arm64 qemu-user-static
  libstdc++6:arm64
  # Screen readers' end of the accessibility tests: a session bus, the
  # accessibility bus and its registry, a client through Atspi, and Orca.
  dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0 orca
  # Sanitizers, Valgrind, libFuzzer, and the desktop entry's checker.
  clang libclang-rt-14-dev valgrind desktop-file-utils
  # The packages: the Windows installer's maker, and the checkers of the
  # Debian package, its AppStream data and its man page.
  nsis lintian appstream man-db
)

package_set=${1:-test}
packages=("${run_packages[@]}")
case "$package_set" in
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

# What installs them, for the user to run when this script cannot.
here=$(cd "$(dirname "$0")" && pwd)
install_command="bash $(printf %q "$here")/install-deps.sh $package_set"
fail() {
  echo "install-deps.sh: missing packages: ${missing[*]}" >&2
  echo "install-deps.sh: $*" >&2
  exit 1
}
# Root installs; anyone else through sudo, which resets the environment:
# apt's frontend is passed through it, or debconf asks on the terminal.
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null ||
    fail "installing them needs root; as root, run: $install_command"
  # With no terminal (a launcher, a pipeline, setsid) sudo can ask for no
  # password, and would only fail with a word of its own.
  sudo -n true 2>/dev/null || (: </dev/tty) 2>/dev/null ||
    fail "sudo cannot ask for a password without a terminal;" \
      "from a terminal, run: sudo $install_command"
  as_root=(sudo "${as_root[@]}")
fi
echo "install-deps.sh: installing ${#missing[@]} packages from Debian's" \
  "archive, with what they need: ${missing[*]}"
# wine32 comes from the i386 archive, the arm64 libraries from arm64's.
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\(.*\)$/\1/p' |
  sort -u); do
  dpkg --print-foreign-architectures | grep -qx "$arch" ||
    "${as_root[@]}" dpkg --add-architecture "$arch"
done
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
