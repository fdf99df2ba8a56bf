#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, stage by
# stage. Every stage runs whatever became of the ones before it, but for a
# stage that needs what a failed one was to make, which says so instead. The
# summary at the end gives each stage's time and how it ended; the exit code
# is 1 if any stage failed or could not run.
#
# SPHERE_TEST_FAIL_STAGE=NAME, NAME a stage's name as the summary gives it,
# fails that stage without running it: the stages after it run all the same.
set -uo pipefail
cd "$(dirname "$0")/.."

# Each stage runs in a subshell of its own with `set -e`; it tells the
# runner, through files here, what it has made (made, needs), what the
# summary is to add (note), and what its row says should it fail (why).
state=$(mktemp -d)

made() { touch "$state/made $1"; }
needs() {
  local what
  for what; do
    if [ ! -e "$state/made $what" ]; then
      echo "needs the $what" >"$state/not run"
      exit 1
    fi
  done
}
note() { printf '%s' "$*" >>"$state/note"; }
# Why the stage failed, in a few words with what to do, should it fail from
# here on; stop says it and fails the stage at once.
why() { printf '%s' "$*" >"$state/why"; }
stop() {
  echo "$*" >&2
  why "$*"
  exit 1
}

summary=()
failed=0
running=""
row() {
  summary+=("$(printf '%-28s %-11s %5d s  %s' "$running" "$1" \
    $((SECONDS - started)) "$(cat "$state/note" 2>/dev/null)")")
}
stage() {
  local status ended why=""
  running=$1
  started=$SECONDS
  shift
  echo "=== $running"
  rm -f "$state/note" "$state/not run" "$state/why"
  if [ "${SPHERE_TEST_FAIL_STAGE:-}" = "$running" ]; then
    note "failed on purpose (SPHERE_TEST_FAIL_STAGE)"
    status=1
  else
    (
      set -e
      "$@"
    )
    status=$?
  fi
  if [ "$status" -eq 0 ]; then
    ended=ok
  elif [ -e "$state/not run" ]; then
    ended="not run"
    why=$(cat "$state/not run")
    note "$why"
  else
    ended=FAILED
    why=$(cat "$state/why" 2>/dev/null)
    why=${why:-its output above says why}
    note "$why"
  fi
  [ "$ended" = ok ] || failed=$((failed + 1))
  row "$ended"
  echo "=== $running: $ended${why:+, $why}"
  running=""
}

# The summary, however the script ends: an interrupted run gives the stages
# it got through and the one it was in.
finish() {
  [ -z "$running" ] || row interrupted
  rm -rf "$state"
  printf '%s\n' "=== summary" "${summary[@]}"
}
trap finish EXIT

# A CMake configure that must not warn: a warning there (a variable given
# but never read, say) is an error here as a compiler's is.
configure() {
  cmake "$@" 2>&1 | tee "$state/configure.log"
  if grep -q -e "^CMake Warning" -e "^CMake Deprecation Warning" \
    "$state/configure.log"; then
    stop "CMake warns while configuring: mend what it says above"
  fi
}

# Configures and builds preset $1, and runs its tests with the ctest
# arguments that follow.
build() {
  needs dependencies
  why "CMake could not configure the $1 build: its errors are above"
  configure --preset "$1"
  why "the $1 build failed: the compiler's errors are above"
  cmake --build --preset "$1" -j "$(nproc)"
  why ""
  made "$1 build"
}
build_and_test() {
  build "$1"
  run_tests "$1" -j "$(nproc)" "${@:2}"
}
# ctest with preset $1 and the arguments that follow; a failure's row names
# the tests that failed and how to run them again.
run_tests() {
  local list="build/$1/Testing/Temporary/LastTestsFailed.log" failed
  rm -f "$list"
  ctest --preset "$@" && return
  failed=$(cut -d: -f2- "$list" 2>/dev/null | awk '
    NR <= 5 { names = names (NR > 1 ? ", " : "") $0 }
    END { if (NR > 5) names = names " and " NR - 5 " more"; print names }')
  stop "tests failed: ${failed:-see above}; again with their output:" \
    "ctest --preset $1 --rerun-failed --output-on-failure"
}

install_dependencies() {
  # install-deps.sh says why it could not install them, and what to do.
  SPHERE_WHY=$state/why bash scripts/install-deps.sh
  made dependencies
}

# A Windows build, preset $1, its unit tests under Wine, and its installer
# and zip, whose sizes the summary gives.
windows() {
  build_and_test "$1"
  why "cpack could not pack the $1 installer and zip: see above"
  cpack --preset "$1"
  note "$(cd "build/$1" && stat -c '%n %s bytes' sphere-*.exe sphere-*.zip |
    paste -sd ',' | sed 's/,/, /g')"
}

# The session test with the native program under Valgrind's memcheck; its
# reports go to logs, summed up here.
valgrind_session() {
  needs "ci build"
  local logs=$PWD/build/ci/valgrind
  rm -rf "$logs" && mkdir -p "$logs"
  if ! SPHERE_E2E_WRAPPER="valgrind --error-exitcode=99 --leak-check=full \
--suppressions=$PWD/tests/e2e/valgrind.supp \
--errors-for-leak-kinds=definite,indirect \
--show-leak-kinds=definite,indirect --track-origins=no \
--log-file=$logs/sphere.%p.log" ctest --preset ci -L session; then
    cat "$logs"/*.log
    stop "the session under Valgrind failed: its reports are above, and in" \
      "build/ci/valgrind"
  fi
  grep -h -e "ERROR SUMMARY" -e "definitely lost" -e "indirectly lost" \
    -e "no leaks are possible" "$logs"/*.log
  note "$(grep -ho -e "ERROR SUMMARY: [0-9,]* errors" \
    -e "definitely lost: [0-9,]* bytes" -e "indirectly lost: [0-9,]* bytes" \
    "$logs"/*.log | paste -sd ',' | sed 's/,/, /g')"
}

# The layout reader fuzzed: the seeds once, then a bounded search from them
# into a scratch corpus, removed however the search ends; a crash leaves its
# input in build/fuzz/artifacts.
fuzz() {
  build_and_test fuzz
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
  mkdir -p build/fuzz/artifacts
  echo "Fuzzing the layout reader for 60 s from its seeds" \
    "(log: build/fuzz/fuzz.log)."
  if ! build/fuzz/tests/fuzz/layout_fuzzer -max_total_time=60 \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ "$corpus" tests/fuzz/corpus \
    >build/fuzz/fuzz.log 2>&1; then
    tail -n 60 build/fuzz/fuzz.log
    stop "the fuzzer found a fault: its input is in build/fuzz/artifacts," \
      "its log in build/fuzz/fuzz.log"
  fi
  grep -e "^Done" -e "^stat::" build/fuzz/fuzz.log
  note "$(grep -o "^Done [0-9]* runs in [0-9]* second(s)" build/fuzz/fuzz.log)"
}

# The install layout and the Debian package from the native build (lintian
# passes it), and the Windows zips and installers (installed, started and
# uninstalled under Wine) from both Windows builds.
packages() {
  needs "ci build" "windows build" "windows-x64 build"
  echo "Packing and checking the install layout, the Debian package and" \
    "the Windows zips and installers: each installer is installed, started" \
    "and uninstalled under Wine, side by side, on machines of their own."
  run_tests ci -L package -j "$(nproc)"
}

# As a packager builds it: no tests, so neither GoogleTest nor Google
# Benchmark looked for, the packager's own flags and build type. Their flags
# must stand without a word from the compiler.
packager_build() {
  needs dependencies
  rm -rf build/packager
  why "CMake could not configure the packager's build: its errors are above"
  CXXFLAGS="-O2 -D_FORTIFY_SOURCE=3" configure -S . -B build/packager \
    -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF
  if grep -q -i -e "^gtest" -e "^benchmark" build/packager/CMakeCache.txt; then
    stop "the packager's build looks for GoogleTest or Google Benchmark"
  fi
  why "the packager's build failed: the compiler's errors are above"
  cmake --build build/packager -j "$(nproc)" 2>&1 | tee build/packager/build.log
  if grep -q -i -e "warning" -e "redefined" build/packager/build.log; then
    stop "the packager's build warns: mend the warnings above"
  fi
}

stage "dependencies" install_dependencies
# The other targets first, each with its unit tests: the native end-to-end
# tests run their programs too, each test on its own Xvfb (labels wine and
# arm64).
stage "windows build and tests" windows windows
stage "windows x64 build and tests" windows windows-x64
# arm64 Linux, cross-built; its tests run through qemu.
stage "arm64 build and tests" build_and_test arm64
stage "native build and tests" build_and_test ci -LE package
# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer; the
# unit and end-to-end tests against the sanitized program.
stage "asan+ubsan" build_and_test asan
stage "valgrind session" valgrind_session
stage "fuzz" fuzz
stage "package" packages
stage "packager build" packager_build
# Where long double is plain double, the renderer falls back to double: the
# whole suite, and the same picture.
stage "long double 64 bits" build_and_test long-double-64
# The renderer alone, for targets without a desktop: no X11, no libpng.
stage "renderer only" build_and_test renderer-only

[ "$failed" -eq 0 ]
