#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# One line per stage: its time, how it ended and what `note` added, printed
# however the script ends.
summary=()
stage_name=""
stage_note=""
end_stage() {
  summary+=("$(printf '%-28s %-6s %5d s  %s' "$stage_name" "$1" \
    $((SECONDS - stage_start)) "$stage_note")")
}
stage() {
  [ -z "$stage_name" ] || end_stage ok
  stage_name=$1
  stage_note=""
  stage_start=$SECONDS
  echo "=== $stage_name"
}
note() { stage_note="$stage_note$*"; }
print_summary() {
  local status=$?
  [ -z "$stage_name" ] || end_stage "$([ "$status" -eq 0 ] && echo ok || echo FAILED)"
  printf '%s\n' "=== summary" "${summary[@]}"
}
trap print_summary EXIT

stage "dependencies"
bash scripts/install-deps.sh

# The other targets first, each with its unit tests: the native end-to-end
# tests run their programs too, each test on its own Xvfb (labels wine and
# arm64).
stage "windows build and tests"
cmake --preset windows
cmake --build --preset windows -j "$(nproc)"
ctest --preset windows -j "$(nproc)"
# Its installer and zip, whose sizes the summary gives.
cpack --preset windows
note "$(cd build/windows && stat -c '%n %s bytes' sphere-*.exe sphere-*.zip |
  paste -sd ',' | sed 's/,/, /g')"

# 64-bit Windows, its tests under 64-bit Wine.
stage "windows x64 build and tests"
cmake --preset windows-x64
cmake --build --preset windows-x64 -j "$(nproc)"
ctest --preset windows-x64 -j "$(nproc)"
# Its installer and zip, the x64 flavour.
cpack --preset windows-x64
note "$(cd build/windows-x64 && stat -c '%n %s bytes' sphere-*.exe sphere-*.zip |
  paste -sd ',' | sed 's/,/, /g')"

# arm64 Linux, cross-built; its tests run through qemu.
stage "arm64 build and tests"
cmake --preset arm64
cmake --build --preset arm64 -j "$(nproc)"
ctest --preset arm64 -j "$(nproc)"

stage "native build and tests"
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)" -LE package

# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer; the
# unit and end-to-end tests against the sanitized program.
stage "asan+ubsan"
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"

# The session test with the native program under Valgrind's memcheck; its
# reports go to logs, summed up here.
stage "valgrind session"
logs=$PWD/build/ci/valgrind
rm -rf "$logs" && mkdir -p "$logs"
if ! SPHERE_E2E_WRAPPER="valgrind --error-exitcode=99 --leak-check=full \
--suppressions=$PWD/tests/e2e/valgrind.supp \
--errors-for-leak-kinds=definite,indirect \
--show-leak-kinds=definite,indirect --track-origins=no \
--log-file=$logs/sphere.%p.log" ctest --preset ci -L session; then
  cat "$logs"/*.log
  exit 1
fi
grep -h -e "ERROR SUMMARY" -e "definitely lost" -e "indirectly lost" \
  -e "no leaks are possible" "$logs"/*.log
note "$(grep -ho -e "ERROR SUMMARY: [0-9,]* errors" \
  -e "definitely lost: [0-9,]* bytes" -e "indirectly lost: [0-9,]* bytes" \
  "$logs"/*.log | paste -sd ',' | sed 's/,/, /g')"

# The layout reader fuzzed: the seeds once, then a bounded search from them
# into a scratch corpus; a crash leaves its input in build/fuzz/artifacts.
stage "fuzz"
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"
ctest --preset fuzz
corpus=$(mktemp -d)
mkdir -p build/fuzz/artifacts
if ! build/fuzz/tests/fuzz/layout_fuzzer -max_total_time=60 \
  -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/artifacts/ "$corpus" tests/fuzz/corpus \
  >build/fuzz/fuzz.log 2>&1; then
  tail -n 60 build/fuzz/fuzz.log
  exit 1
fi
rm -rf "$corpus"
grep -e "^Done" -e "^stat::" build/fuzz/fuzz.log
note "$(grep -o "^Done [0-9]* runs in [0-9]* second(s)" build/fuzz/fuzz.log)"

# The install layout and the Debian package from the native build (lintian
# passes it), and the Windows zips and installers (installed, started and
# uninstalled under Wine) from both Windows builds.
stage "package"
ctest --preset ci -L package

# As a packager builds it: no GoogleTest or Google Benchmark, no tests, the
# packager's own flags and build type. Their flags must stand without a
# word from the compiler.
stage "packager build"
rm -rf build/packager
CXXFLAGS="-O2 -D_FORTIFY_SOURCE=3" cmake -S . -B build/packager \
  -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
cmake --build build/packager -j "$(nproc)" 2>&1 | tee build/packager/build.log
if grep -q -i -e "warning" -e "redefined" build/packager/build.log; then
  echo "the packager's build warns" >&2
  exit 1
fi

# Where long double is plain double, the renderer falls back to double:
# the whole suite, and the same picture.
stage "long double 64 bits"
cmake --preset long-double-64
cmake --build --preset long-double-64 -j "$(nproc)"
ctest --preset long-double-64 -j "$(nproc)"

# The renderer alone, for targets without a desktop: no X11, no libpng.
stage "renderer only"
cmake --preset renderer-only
cmake --build --preset renderer-only -j "$(nproc)"
ctest --preset renderer-only
