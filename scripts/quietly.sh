# shellcheck shell=bash
# Sourced by the set-up scripts: a long step (apt-get, a configure, a build)
# shown as one line with its progress, its whole output kept for when it
# fails.
#
#   quietly LOG TEXT COMMAND...
#
# prints "SCRIPT: TEXT", on a terminal with the percentage the command is at
# (the status lines of apt-get -o APT::Status-Fd=1, the build's "[ 42%]"),
# runs COMMAND with its output into LOG, and if it fails prints LOG in full
# and a line that says so, and returns its exit code.
quietly() {
  local log=$1 text="${0##*/}: $2" line shown="" was="" status=0
  shift 2
  local - terminal=false
  set -o pipefail
  [ -t 1 ] && terminal=true
  $terminal || echo "$text"
  : >"$log"
  "$@" 2>&1 </dev/null | while IFS= read -r line; do
    case $line in
      dlstatus:* | pmstatus:*)
        [[ $line =~ :([0-9]+)\.[0-9]+: ]] || continue
        shown="${line%%status:*}"
        shown="${shown/dl/downloading}"
        shown="${shown/pm/setting up} ${BASH_REMATCH[1]}%"
        ;;
      *)
        printf '%s\n' "$line" >>"$log"
        [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
        shown="${BASH_REMATCH[1]}%"
        ;;
    esac
    if $terminal && [ "$shown" != "$was" ]; then
      printf '\r%s: %s\033[K' "$text" "$shown"
      was=$shown
    fi
  done || status=$?
  if $terminal; then printf '\r%s\033[K\n' "$text"; fi
  [ "$status" -eq 0 ] && return 0
  cat "$log" >&2
  echo "$text: failed (its whole output is above)" >&2
  return "$status"
}
