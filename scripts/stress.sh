#!/usr/bin/env bash
# Runs chosen tests many times, several at once, beside a CPU load, and
# prints each test's runs and failures: a flaky test shows here long before
# it costs a landing. Not part of the test command; it builds nothing unless
# asked (-b).
#
#   bash scripts/stress.sh [-p PRESET] [-n RUNS] [-j JOBS] [-c CPUS] [-o DIR]
#                          [-b] REGEX
#
# REGEX picks ctest's rows as `ctest -R` does. Each row runs RUNS times
# (20), JOBS runs at once (6), beside `stress-ng --cpu CPUS` (8; 0 for no
# load), each run a ctest of its own with --output-on-failure. Rows that
# share a RESOURCE_LOCK (one Wine prefix) take turns, as under ctest -j.
# A failed run keeps its log, and the pictures of a failed comparison (the
# end-to-end harness writes them where SPHERE_E2E_ARTIFACTS says), in
# a folder of its own in DIR/runs (build/stress).
set -euo pipefail
load=""  # stress-ng's, for the exit trap

# One run of one row, in xargs' shells: its log and pictures in a folder of
# their own, kept only when it fails.
run_one() {
  local number=$1 round=$2 name lock dir status=0 command
  name=$(awk -F'\t' -v n="$number" '$1 == n { print $2 }' "$out/rows")
  lock=$(awk -F'\t' -v n="$number" '$1 == n { print $3 }' "$out/rows")
  # Named as it is kept, so that the paths its log gives stay right.
  dir="$out/runs/$(printf '%s' "$name" | tr -c 'A-Za-z0-9_.-' _)-$round"
  mkdir -p "$dir"
  command=(ctest --preset "$preset" -I "$number,$number" --output-on-failure)
  # Several locks are taken in one order, the one ctest lists them in.
  for l in ${lock//,/ }; do
    command=(flock "$out/locks/$l" "${command[@]}")
  done
  SPHERE_E2E_ARTIFACTS="$dir/pictures" "${command[@]}" >"$dir/log" 2>&1 ||
    status=$?
  if [ "$status" = 0 ] && grep -q '\*\*\*Skipped' "$dir/log"; then
    status=skipped
  fi
  printf '%s\t%s\t%s\n' "$number" "$round" "$status" >>"$out/results"
  if [ "$status" = 0 ] || [ "$status" = skipped ]; then
    rm -rf "$dir"
  else
    echo "FAILED $name (run $round): $dir/log"
  fi
}

# Runs, failures and skipped runs of the rows in `rows`, and of all.
print_table() {
  printf '%-100s %5s %8s %7s\n' test runs failures skipped
  while IFS=$'\t' read -r number name _; do
    awk -F'\t' -v n="$number" -v name="$name" '
      $1 == n { runs++; if ($3 == "skipped") skipped++; else if ($3 != 0) failed++ }
      END { printf "%-100s %5d %8d %7d\n", name, runs, failed, skipped }' \
      "$out/results"
  done <"$out/rows"
  awk -F'\t' '
    { runs++; if ($3 == "skipped") skipped++; else if ($3 != 0) failed++ }
    END { printf "%-100s %5d %8d %7d\n", "all", runs, failed, skipped;
          exit (failed > 0) }' "$out/results"
}

# All in one function, read whole before it runs, so that editing the
# script cannot upset a long run.
main() {
  local script regex rows
  script=$(realpath "$0")
  cd "$(dirname "$script")/.."
  preset=ci out=build/stress
  local runs=20 jobs=6 cpus=8 build=false
  while getopts "p:n:j:c:o:b" option; do
    case $option in
      p) preset=$OPTARG ;;
      n) runs=$OPTARG ;;
      j) jobs=$OPTARG ;;
      c) cpus=$OPTARG ;;
      o) out=$OPTARG ;;
      b) build=true ;;
      *) sed -n '7,8s/^# *//p' "$script" >&2 && exit 2 ;;
    esac
  done
  shift $((OPTIND - 1))
  if [ $# -ne 1 ]; then
    sed -n '7,8s/^# *//p' "$script" >&2
    exit 2
  fi
  regex=$1
  for tool in jq stress-ng flock; do
    if ! command -v "$tool" >/dev/null; then
      echo "stress.sh: $tool is missing (apt-get install stress-ng jq)" >&2
      exit 1
    fi
  done

  if $build; then
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
  fi

  # Each row's number (ctest -I takes it), name and locks, one per line.
  rows=$(ctest --preset "$preset" --show-only=json-v1 |
    jq -r --arg regex "$regex" '
      .tests | to_entries[] | select(.value.name | test($regex)) |
      [(.key + 1 | tostring), .value.name,
       ([.value.properties[]? | select(.name == "RESOURCE_LOCK") | .value[]] |
        join(","))] | @tsv')
  if [ -z "$rows" ]; then
    echo "stress.sh: no test of preset $preset matches $regex" >&2
    exit 1
  fi

  out=$(realpath -m "$out")
  rm -rf "$out"
  mkdir -p "$out/runs" "$out/locks"
  printf '%s\n' "$rows" >"$out/rows"
  : >"$out/results"
  export -f run_one
  export out preset

  if [ "$cpus" -gt 0 ]; then
    stress-ng --cpu "$cpus" --quiet &
    load=$!
    trap 'kill "$load" 2>/dev/null || true' EXIT
  fi

  local count
  count=$(wc -l <"$out/rows")
  echo "=== $((count * runs)) runs of $count tests, $jobs at once," \
    "$([ "$cpus" -gt 0 ] && echo "beside stress-ng --cpu $cpus" ||
      echo "no load added"); failed runs stay in $out/runs"
  local start=$SECONDS
  # Round by round, so that each row's runs spread over the whole time.
  for round in $(seq "$runs"); do
    cut -f1 "$out/rows" | sed "s/\$/ $round/"
  done | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ || true
  echo "=== $((SECONDS - start)) s; runs and failures per test"
  print_table
}

main "$@"
exit
