#!/usr/bin/env bash
# Writes docs/screenshot.png: the window after a click on Draw, taken on a
# private Xvfb (e2e_screenshot starts it, clicks through XTest and waits for
# the whole picture). Usage: screenshot.sh [BUILD_DIR], default build/native;
# the directory must be configured with the tests on.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/native}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "screenshot.sh: $build is not a configured build directory" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target sphere e2e_screenshot
mkdir -p docs
"$build/tests/e2e/e2e_screenshot" "$build/app/sphere" docs/screenshot.png
echo "wrote docs/screenshot.png"
