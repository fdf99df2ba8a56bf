#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, in stages
# that run side by side as far as the cores allow:
#
#   bash scripts/test.sh [STAGE...]
#
# Given stage names (as the summary gives them), only those stages and what
# they need: the dependencies, and the builds their tests take (built, not
# tested, where another stage's). Every stage runs whatever became of the
# others, but for one that needs what a failed one was to make, which says
# so instead. Each stage's output comes whole when it ends. The summary at
# the end gives each stage's start and end in the run, its tests, those it
# skipped and why, and how it ended; the exit code is 1 if any stage failed
# or could not run, 2 for a name that is no stage's.
#
# SPHERE_TEST_FAIL_STAGE=NAME, NAME a stage's name as the summary gives it,
# fails that stage without running it: the others run all the same.
set -uo pipefail
cd "$(dirname "$0")/.."

# The stages, in the summary's order: each with the preset it builds first
# (or -), what it needs made then (it does not run without), what it waits
# for then (it runs however that ended: its tests that need it skip and
# say so), and what it runs last.
names=()
declare -A builds needs waits runs
stage() {
  names+=("$1")
  builds[$1]=$2 needs[$1]=$3 waits[$1]=$4 runs[$1]=$5
}
stage "dependencies" - "" "" install_dependencies
# The other targets, each with its unit tests: the native end-to-end tests
# run their programs too, each test on its own Xvfb (labels wine and arm64).
stage "windows build and tests" windows "" "" "windows windows"
stage "windows x64 build and tests" windows-x64 "" "" "windows windows-x64"
# arm64 Linux, cross-built; its tests run through qemu.
stage "arm64 build and tests" arm64 "" "" "run_tests arm64"
stage "native build and tests" ci "" \
  "windows build:windows-x64 build:arm64 build" "run_tests ci -LE package"
# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer; the
# unit and end-to-end tests against the sanitized program.
stage "asan+ubsan" asan "" "" "run_tests asan"
stage "valgrind session" - "ci build" "" valgrind_session
stage "fuzz" fuzz "" "" fuzz
stage "package" - "ci build:windows build:windows-x64 build" "" packages
stage "packager build" - "" "" packager_build
# Where long double is plain double, the renderer falls back to double: the
# whole suite, and the same picture.
stage "long double 64 bits" long-double-64 "" "" "run_tests long-double-64"
# The renderer alone, for targets without a desktop: no X11, no libpng.
stage "renderer only" renderer-only "" "" "run_tests renderer-only"

# Which stage makes what others need: the dependencies, and each build.
declare -A maker=([dependencies]=dependencies)
for name in "${names[@]}"; do
  [ "${builds[$name]}" = - ] || maker["${builds[$name]} build"]=$name
done

is_stage() { [ -n "${runs[$1]+set}" ]; }
usage() {
  echo "test.sh: $1; the stages are:" >&2
  printf '  %s\n' "${names[@]}" >&2
  exit 2
}
for name; do is_stage "$name" || usage "no stage is named \"$name\""; done
if [ -n "${SPHERE_TEST_FAIL_STAGE:-}" ] && ! is_stage "$SPHERE_TEST_FAIL_STAGE"
then
  usage "SPHERE_TEST_FAIL_STAGE names no stage: \"$SPHERE_TEST_FAIL_STAGE\""
fi

# What runs: the stages asked for (all, if none), whole; and the makers of
# what they need or wait for, only to build, unless they were asked for.
declare -A chosen
choose() {
  local what
  local -a wanted
  [ -z "${chosen[$1]+set}" ] || return 0
  chosen[$1]=$2
  IFS=: read -ra wanted <<<"dependencies:${needs[$1]}:${waits[$1]}"
  [ "$2" = whole ] || wanted=(dependencies)
  for what in "${wanted[@]}"; do
    [ -z "$what" ] || [ "${maker[$what]}" = "$1" ] ||
      choose "${maker[$what]}" "$([ "$what" = dependencies ] && echo whole ||
        echo build)"
  done
}
[ $# -gt 0 ] || set -- "${names[@]}"
for name; do chosen[$name]=whole; done
for name; do unset "chosen[$name]" && choose "$name" whole; done

# The builds' turns, in the stages' order.
declare -A turn_of
turns=0
for name in "${names[@]}"; do
  if [ -n "${chosen[$name]+set}" ] &&
    { [ "${builds[$name]}" != - ] || [ "$name" = "packager build" ]; }; then
    turn_of[$name]=$((turns++))
  fi
done

# The runner's files: what each stage has made (made, needs), what its row
# is to add (note), what it says should it fail (why), its tests, and which
# stages have ended. Each stage's output goes to its log.
state=$(mktemp -d)
logs=build/test-logs
rm -rf "$logs" && mkdir -p "$logs"
cores=$(nproc)

made() { touch "$state/made $1"; }
# Until `what` is made, or its maker has ended without making it.
wait_for() {
  until [ -e "$state/made $1" ]; do
    [ ! -e "$state/ended ${maker[$1]}" ] || [ -e "$state/made $1" ] ||
      return 1
    sleep 0.2
  done
}
needs() {
  local what
  for what; do
    if ! wait_for "$what"; then
      echo "needs the $what" >"$state/$stage_file.not run"
      exit 1
    fi
  done
}
note() { printf '%s' "$*" >>"$state/$stage_file.note"; }
# Why the stage failed, in a few words with what to do, should it fail from
# here on; stop says it and fails the stage at once.
why() { printf '%s' "$*" >"$state/$stage_file.why"; }
stop() {
  echo "$*" >&2
  why "$*"
  exit 1
}

# Two pools of tokens, each a pipe holding a byte a token. The cores: the
# builds share them through make's jobserver (a make holds the token it was
# started with and takes more as it goes), and other work of one core
# takes one. And turns for the test runs, a ctest -j of the cores each:
# end-to-end tests wait on their servers, so a few runs fill the cores, and
# more would only crowd them. Make reads its end of the pipe without
# blocking, which would hold for every descriptor that shares that opening:
# ours is an opening of its own.
mkfifo "$state/cores" "$state/turns"
exec {cores_pool}<>"$state/cores" {turns_pool}<>"$state/turns"
exec {jobserver_fd}<>"$state/cores"
printf "%${cores}s" "" | tr ' ' + >&"$cores_pool"
printf "%$(((cores + 4) / 5))s" "" | tr ' ' + >&"$turns_pool"
jobserver="-j --jobserver-auth=$jobserver_fd,$jobserver_fd"
# `command` with a token of `pool` held.
holding() {
  local pool=$1 status=0
  shift
  read -r -n 1 -u "$pool" _
  "$@" || status=$?
  printf + >&"$pool"
  return "$status"
}

# A build's turn: the builds take their first core in the order of the
# stages, so that those whose tests others wait for are not kept behind the
# rest, and hold it through their configure and build (it goes back however
# the stage ends).
held_core=false
take_turn() {
  local turn=${turn_of[$1]}
  until [ "$turn" -eq 0 ] || [ -e "$state/turn $((turn - 1))" ]; do
    sleep 0.2
  done
  read -r -n 1 -u "$cores_pool" _
  held_core=true
  touch "$state/turn $turn"
}
give_turn() {
  printf + >&"$cores_pool"
  held_core=false
}

# A CMake configure that must not warn: a warning there (a variable given
# but never read, say) is an error here as a compiler's is.
configure() {
  cmake "$@" 2>&1 | tee "$state/$stage_file.configure"
  if grep -q -e "^CMake Warning" -e "^CMake Deprecation Warning" \
    "$state/$stage_file.configure"; then
    stop "CMake warns while configuring: mend what it says above"
  fi
}

# Configures and builds preset $1, on the cores its make is given.
build() {
  take_turn "$stage_name"
  why "CMake could not configure the $1 build: its errors are above"
  configure --preset "$1"
  why "the $1 build failed: the compiler's errors are above"
  MAKEFLAGS=$jobserver cmake --build --preset "$1"
  give_turn
  why ""
  made "$1 build"
}

# The tests of a ctest run's JUnit file, and the skipped ones each with
# why (the line after gtest's "Skipped"): lines for the summary.
count_tests() {
  awk '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s); return s }
    /<testcase/ { tests++; notrun = /status="notrun"/; why = ""; after = 0 }
    after && why == "" && !/^\[  SKIPPED \]/ { why = unescape($0) }
    { after = / Skipped$/ }
    /<\/testcase>/ && notrun {
      print "skipped\t" (why == "" ? "no reason given" : why); notrun = 0 }
    END { print "tests\t" tests + 0 }' "$1" >>"$state/$stage_file.tests"
}
# ctest with preset $1 and the arguments that follow, the cores as its jobs,
# in a turn of the test runs; a failure's row names the tests that failed
# and how to run them again.
run_tests() {
  local list="build/$1/Testing/Temporary/LastTestsFailed.log" failed
  local junit="$state/$stage_file.$1.xml" status=0
  rm -f "$list"
  holding "$turns_pool" ctest --preset "$@" -j "$cores" \
    --output-junit "$junit" || status=$?
  [ ! -e "$junit" ] || count_tests "$junit"
  [ "$status" -ne 0 ] || return 0
  failed=$(cut -d: -f2- "$list" 2>/dev/null | awk '
    NR <= 5 { names = names (NR > 1 ? ", " : "") $0 }
    END { if (NR > 5) names = names " and " NR - 5 " more"; print names }')
  stop "tests failed: ${failed:-see above}; again with their output:" \
    "ctest --preset $1 --rerun-failed --output-on-failure"
}

install_dependencies() {
  # install-deps.sh says why it could not install them, and what to do.
  SPHERE_WHY=$state/$stage_file.why bash scripts/install-deps.sh
  made dependencies
}

# A Windows build's unit tests under Wine, preset $1, and its installer and
# zip, whose sizes the summary gives.
windows() {
  run_tests "$1"
  why "cpack could not pack the $1 installer and zip: see above"
  holding "$cores_pool" cpack --preset "$1"
  note "$(cd "build/$1" && stat -c '%n %s bytes' sphere-*.exe sphere-*.zip |
    paste -sd ',' | sed 's/,/, /g')"
}

# The session test with the native program under Valgrind's memcheck, on a
# core; its reports go to logs, summed up here.
valgrind_session() {
  local logs=$PWD/build/ci/valgrind junit=$state/$stage_file.xml
  rm -rf "$logs" && mkdir -p "$logs"
  if ! SPHERE_E2E_WRAPPER="valgrind --error-exitcode=99 --leak-check=full \
--suppressions=$PWD/tests/e2e/valgrind.supp \
--errors-for-leak-kinds=definite,indirect \
--show-leak-kinds=definite,indirect --track-origins=no \
--log-file=$logs/sphere.%p.log" holding "$cores_pool" \
    ctest --preset ci -L session --output-junit "$junit"; then
    cat "$logs"/*.log
    stop "the session under Valgrind failed: its reports are above, and in" \
      "build/ci/valgrind"
  fi
  count_tests "$junit"
  grep -h -e "ERROR SUMMARY" -e "definitely lost" -e "indirectly lost" \
    -e "no leaks are possible" "$logs"/*.log
  note "$(grep -ho -e "ERROR SUMMARY: [0-9,]* errors" \
    -e "definitely lost: [0-9,]* bytes" -e "indirectly lost: [0-9,]* bytes" \
    "$logs"/*.log | paste -sd ',' | sed 's/,/, /g')"
}

# The fuzzers: the seeds once, then a bounded search from them each, on a
# core, into a scratch corpus, removed however the search ends; a crash
# leaves its input in build/fuzz/artifacts.
fuzz() {
  run_tests fuzz
  corpora=$(mktemp -d)
  trap 'rm -rf "$corpora"' EXIT
  mkdir -p build/fuzz/artifacts
  search "the layout reader" layout_fuzzer tests/fuzz/corpus 60
  note "; "
  search "the bus's bytes for sd-bus" inbound_messages_fuzzer \
    tests/fuzz/bus_corpus 30
}

# One fuzzer's search: what it fuzzes, its target, its seeds, its seconds.
search() {
  local log=build/fuzz/$2.log
  mkdir "$corpora/$2"
  echo "Fuzzing $1 for $4 s from its seeds (log: $log)."
  if ! holding "$cores_pool" "build/fuzz/tests/fuzz/$2" \
    -max_total_time="$4" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ "$corpora/$2" "$3" \
    >"$log" 2>&1; then
    tail -n 60 "$log"
    stop "the fuzzer of $1 found a fault: its input is in" \
      "build/fuzz/artifacts, its log in $log"
  fi
  grep -e "^Done" -e "^stat::" "$log"
  note "$2: $(grep -o "^Done [0-9]* runs in [0-9]* second(s)" "$log")"
}

# The install layout and the Debian package from the native build (lintian
# passes it), and the Windows zips and installers (installed, started and
# uninstalled under Wine) from both Windows builds. A test that was killed
# leaves its scratch folder (its Wine prefixes take a gigabyte or more):
# none of an earlier run's is in use now.
packages() {
  rm -rf build/ci/package-scratch
  run_tests ci -L package
}

# As a packager builds it: no tests, so neither GoogleTest nor Google
# Benchmark looked for, the packager's own flags and build type. Their flags
# must stand without a word from the compiler.
packager_build() {
  rm -rf build/packager
  take_turn "$stage_name"
  why "CMake could not configure the packager's build: its errors are above"
  CXXFLAGS="-O2 -D_FORTIFY_SOURCE=3" configure -S . -B build/packager \
    -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF
  if grep -q -i -e "^gtest" -e "^benchmark" build/packager/CMakeCache.txt; then
    stop "the packager's build looks for GoogleTest or Google Benchmark"
  fi
  why "the packager's build failed: the compiler's errors are above"
  MAKEFLAGS=$jobserver cmake --build build/packager 2>&1 |
    tee build/packager/build.log
  give_turn
  if grep -q -i -e "warning" -e "redefined" build/packager/build.log; then
    stop "the packager's build warns: mend the warnings above"
  fi
}

# One stage, in the subshell it runs in: its build, then what it needs and
# waits for, then the rest, unless it is there only to build.
run_stage() {
  local name=$1 what
  local -a wanted
  set -e
  trap '! $held_core || give_turn' EXIT
  [ "$name" = dependencies ] || needs dependencies
  [ "${builds[$name]}" = - ] || build "${builds[$name]}"
  if [ "${chosen[$name]}" = build ]; then
    note "built only, for the tests of others"
    return
  fi
  IFS=: read -ra wanted <<<"${needs[$name]}"
  needs "${wanted[@]}"
  IFS=: read -ra wanted <<<"${waits[$name]}"
  for what in "${wanted[@]}"; do wait_for "$what" || true; done
  ${runs[$name]}
}

declare -A pid file_of from to result
launch() {
  stage_name=$1
  stage_file=$(printf '%s' "$1" | tr -c 'A-Za-z0-9' -)
  file_of[$1]=$stage_file
  from[$1]=$SECONDS
  echo "=== $1: started"
  if [ "${SPHERE_TEST_FAIL_STAGE:-}" = "$1" ]; then
    why "failed on purpose (SPHERE_TEST_FAIL_STAGE)"
    (exit 1) &
  else
    run_stage "$1" >"$logs/$stage_file.log" 2>&1 &
  fi
  pid[$1]=$!
}
# A stage that has ended: its output, and how it ended.
land() {
  local name=$1 file=${file_of[$1]} how why=""
  to[$name]=$SECONDS
  touch "$state/ended $name"
  [ -z "${turn_of[$name]:-}" ] || touch "$state/turn ${turn_of[$name]}"
  if [ "$2" -eq 0 ]; then
    how=ok
  elif [ -e "$state/$file.not run" ]; then
    how="not run"
    why=$(cat "$state/$file.not run")
  else
    how=FAILED
    why=$(cat "$state/$file.why" 2>/dev/null)
    why=${why:-its output above says why}
  fi
  [ -z "$why" ] || printf '%s' "$why" >>"$state/$file.note"
  result[$name]=$how
  echo "=== $name"
  cat "$logs/$file.log" 2>/dev/null
  echo "=== $name: $how${why:+, $why}"
}

# The summary, however the script ends: an interrupted run gives the stages
# it got through and those it was in, which it ends.
summary() {
  local name file tests skipped reasons how start end note
  printf '=== summary: %d s on %d cores\n' "$SECONDS" "$cores"
  printf '%-28s %-11s %5s %5s %5s %6s %7s  %s\n' stage result start end s \
    tests skipped ""
  for name in "${names[@]}"; do
    [ -n "${chosen[$name]+set}" ] || continue
    file=$state/${file_of[$name]:-none}
    how=${result[$name]:-interrupted} start=${from[$name]:--}
    end=${to[$name]:-$SECONDS}
    [ "$start" != - ] || how="not started" end=-
    tests=$(awk -F'\t' '$1 == "tests" { n += $2 } END { print n + 0 }' \
      "$file.tests" 2>/dev/null)
    skipped=$(awk -F'\t' '$1 == "skipped" { n++ } END { print n + 0 }' \
      "$file.tests" 2>/dev/null)
    reasons=$(awk -F'\t' '$1 == "skipped" { n[$2]++ } END {
      for (why in n) printf "%s%d %s", (k++ ? "; " : ""), n[why], why }' \
      "$file.tests" 2>/dev/null)
    note=$(cat "$file.note" 2>/dev/null)
    [ -z "$reasons" ] || note="${note:+$note; }skipped: $reasons"
    printf '%-28s %-11s %5s %5s %5s %6s %7s  %s\n' "$name" "$how" "$start" \
      "$end" "$([ "$start" = - ] && echo - || echo $((end - start)))" \
      "${tests:-0}" "${skipped:-0}" "$note"
  done
}
finish() {
  local name
  set +m
  for name in "${names[@]}"; do
    if [ -z "${pid[$name]:-}" ] || [ -n "${result[$name]:-}" ]; then
      continue
    fi
    kill -TERM -- "-${pid[$name]}" 2>/dev/null
    wait "${pid[$name]}" 2>/dev/null
    echo "=== $name: interrupted"
    cat "$logs/${file_of[$name]}.log" 2>/dev/null
  done
  summary
  rm -rf "$state"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The dependencies first, then the rest at once, each in a process group of
# its own (for the end of an interrupted run); each stage waits for what it
# needs, and the pools share out the cores.
set -m
launch dependencies
wait "${pid[dependencies]}"
land dependencies $?
for name in "${names[@]}"; do
  [ "$name" = dependencies ] || [ -z "${chosen[$name]+set}" ] || launch "$name"
done
declare -A by_pid
for name in "${!pid[@]}"; do by_pid[${pid[$name]}]=$name; done
while [ ${#result[@]} -lt ${#pid[@]} ]; do
  ended_pid=""
  wait -n -p ended_pid
  status=$?
  [ -z "$ended_pid" ] || land "${by_pid[$ended_pid]}" "$status"
done
failed=0
for name in "${!result[@]}"; do
  [ "${result[$name]}" = ok ] || failed=$((failed + 1))
done
[ "$failed" -eq 0 ]
