#!/usr/bin/env bash
# Builds the program and starts it on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake --preset native -DBUILD_TESTING=OFF -DSPHERE_BENCH=OFF
cmake --build --preset native -j "$(nproc)" --target sphere
exec build/native/app/sphere
