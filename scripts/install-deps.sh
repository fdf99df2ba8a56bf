#!/usr/bin/env bash
# Installs from Debian's archive what the build needs: `install-deps.sh run`
# for building the program, `screenshot` for scripts/screenshot.sh as well,
# `test` (the default) for building and running every test. It prints a
# line a step; apt's whole output is printed only if it fails. Whenever it
# cannot install them it ends with one line that says why and what to do,
# and writes that line also into the file SPHERE_WHY names, if it names one
# (scripts/test.sh's summary gives it).
set -euo pipefail
# shellcheck source=scripts/quietly.sh
source "$(dirname "$0")/quietly.sh"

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
# What scripts/screenshot.sh builds and runs with: the end-to-end harness, its
# X server and ImageMagick's import; and what a build with its tests needs to
# configure: GoogleTest and the accessibility tests' Python.
screenshot_packages=(libxtst-dev xvfb imagemagick libgtest-dev python3)

package_set=${1:-test}
packages=("${run_packages[@]}")
case "$package_set" in
  run) ;;
  screenshot) packages+=("${screenshot_packages[@]}") ;;
  test) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [run|screenshot|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The one command that installs them, for whoever can run it as root.
here=$(cd "$(dirname "$0")" && pwd)
install_command="bash $(printf %q "$here")/install-deps.sh $package_set"
count="${#missing[@]} package"
[ ${#missing[@]} -eq 1 ] || count+=s
announced=false
announce() {
  $announced && return
  echo "install-deps.sh: installing $count from Debian's archive, with" \
    "what they need: ${missing[*]}"
  announced=true
}
# The last line, and the reason that SPHERE_WHY's file gets: the packages,
# why they are not installed, and what to do.
fail() {
  local why="missing ${missing[*]}; $*"
  $announced ||
    echo "install-deps.sh: missing $count: ${missing[*]}" >&2
  echo "install-deps.sh: $*" >&2
  [ -z "${SPHERE_WHY:-}" ] || printf '%s\n' "$why" >"$SPHERE_WHY"
  exit 1
}
administrator="ask an administrator to run, as root: $install_command"
# Root installs; anyone else through sudo, which resets the environment:
# apt's frontend is passed through it, or debconf asks on the terminal.
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "installing needs root; $administrator"
  # sudo asks for the password now, before the steps whose output is hidden.
  if ! sudo -n true 2>/dev/null; then
    # With no terminal (a launcher, a pipeline, setsid) sudo can ask for no
    # password.
    (: </dev/tty) 2>/dev/null ||
      fail "sudo needs a terminal to ask for your password: run this from" \
        "one, or, if you may not use sudo, $administrator"
    announce
    sudo -v -p "install-deps.sh: installing needs root; password for %u: " ||
      fail "sudo did not let you install them; $administrator"
  fi
  as_root=(sudo "${as_root[@]}")
fi
announce
# wine32 comes from the i386 archive, the arm64 libraries from arm64's: dpkg
# keeps an architecture once it is added.
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\(.*\)$/\1/p' |
  sort -u); do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "install-deps.sh: adding the $arch architecture to dpkg, for good"
    "${as_root[@]}" dpkg --add-architecture "$arch"
  fi
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt_failed() {
  fail "apt-get could not install them; once what it says above is" \
    "mended, run as root: $install_command"
}
quietly "$log" "apt-get update" \
  "${as_root[@]}" apt-get -o APT::Status-Fd=1 update || apt_failed
quietly "$log" "apt-get install" "${as_root[@]}" apt-get -o APT::Status-Fd=1 \
  install -y --no-install-recommends "${missing[@]}" || apt_failed
# apt's own account: "95 newly installed", "Need to get 105 MB of archives",
# "After this operation, 376 MB of additional disk space will be used".
sed -n -e '/ newly installed/{s/.* \([0-9]*\) newly.*/\1 packages/' \
  -e 's/^1 packages/1 package/;p}' \
  -e 's/^Need to get \(.*\) of archives.*/a \1 download/p' \
  -e 's/^After this operation, \(.*\) of additional disk.*/\1 of disk/p' \
  "$log" | paste -sd ',' | sed 's/,/, /g; s/^/install-deps.sh: installed /'
