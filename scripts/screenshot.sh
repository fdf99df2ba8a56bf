#!/usr/bin/env bash
# Takes a picture of the window after a click on Draw, on an X server of its
# own with no display needed (e2e_screenshot starts Xvfb, clicks through
# XTest, waits for the whole picture and has ImageMagick's import take it):
#
#   bash scripts/screenshot.sh [OUTPUT.png [BUILD_DIR]]
#
# OUTPUT.png is docs/screenshot.png, the README's, unless given. BUILD_DIR
# (build/native, where scripts/run.sh builds) gets its tests turned on if
# they are off, since e2e_screenshot is built with them; the packages that
# takes are installed first.
set -euo pipefail
output=${1:-docs/screenshot.png}
build=${2:-build/native}
if [ $# -gt 2 ] || [[ $output != *.png ]]; then
  echo "usage: screenshot.sh [OUTPUT.png [BUILD_DIR]]" >&2
  exit 2
fi
output=$(realpath -m "$output")
build=$(realpath -m "$build")
cd "$(dirname "$0")/.."
# shellcheck source=scripts/quietly.sh
source scripts/quietly.sh

bash scripts/install-deps.sh screenshot
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ -f "$build/CMakeCache.txt" ]; then
  step="configuring $build"
  grep -qx "BUILD_TESTING:BOOL=OFF" "$build/CMakeCache.txt" &&
    step="turning on the tests in $build, to build e2e_screenshot"
  quietly "$log" "$step" cmake -S . -B "$build" -DBUILD_TESTING=ON
elif [ "$build" = "$PWD/build/native" ]; then
  quietly "$log" "configuring build/native with its tests" \
    cmake --preset native -DSPHERE_BENCH=OFF
else
  echo "screenshot.sh: $build is not a configured build directory" >&2
  exit 1
fi
quietly "$log" "building sphere and e2e_screenshot" \
  cmake --build "$build" -j "$(nproc)" --target sphere e2e_screenshot
mkdir -p "$(dirname "$output")"
"$build/tests/e2e/e2e_screenshot" "$build/app/sphere" "$output"
echo "screenshot.sh: wrote $output"
