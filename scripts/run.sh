#!/usr/bin/env bash
# Builds the program and starts it on this desktop: a line a step of the
# set-up, each step's whole output only if it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/quietly.sh
source scripts/quietly.sh

bash scripts/install-deps.sh run
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quietly "$log" "configuring build/native" \
  cmake --preset native -DBUILD_TESTING=OFF -DSPHERE_BENCH=OFF
quietly "$log" "building build/native/app/sphere" \
  cmake --build --preset native -j "$(nproc)" --target sphere
rm -f "$log"
exec build/native/app/sphere
