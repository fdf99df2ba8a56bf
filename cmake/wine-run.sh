#!/usr/bin/env bash
# Runs a Windows program under Wine:
#   wine-run.sh win32|win64 PREFIX [PROGRAM [ARGS...]]
# The Wine prefix, 32-bit or 64-bit, is made on first use; the lock keeps
# tests that start together from making it twice. Without a program, only
# that.
set -euo pipefail

if [ $# -lt 2 ] || [[ $1 != win32 && $1 != win64 ]]; then
  echo "usage: wine-run.sh win32|win64 PREFIX [PROGRAM [ARGS...]]" >&2
  exit 2
fi
if ! command -v wine >/dev/null; then
  echo "wine-run.sh: wine is not installed (run scripts/install-deps.sh)" >&2
  exit 127
fi

export WINEARCH=$1 WINEPREFIX=$2 WINEDEBUG=-all
# Wine keeps its server's socket in a folder of TMPDIR that the prefix
# names (Debian's Wine), and leaves the folder there when it ends: in the
# prefix itself, it goes with the prefix. Whatever else asks that server
# (wineserver -w) sets the same TMPDIR.
# No Mono or Gecko: nothing here needs them, and asking for them stalls.
# No menu builder: an installer's Start-menu shortcuts stay in the prefix
# instead of becoming entries in the desktop's menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
shift 2

if [ ! -e "$WINEPREFIX/.made" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -e "$WINEPREFIX/.made" ]; then
    rm -rf "$WINEPREFIX"
    boot_log=$(mktemp)
    if ! TMPDIR=$WINEPREFIX wineboot -i >"$boot_log" 2>&1 9>&-; then
      # What Wine said, which is all there is to tell why.
      echo "wine-run.sh: cannot make the Wine prefix $WINEPREFIX:" \
        "$(tail -n 5 "$boot_log" | tr '\n' ' ')" >&2
      rm -f "$boot_log"
      exit 1
    fi
    rm -f "$boot_log"
    touch "$WINEPREFIX/.made"
  fi
  exec 9>&-
fi
[ $# -gt 0 ] || exit 0

# No USB or HID bus drivers for the run: nothing here needs them, and Wine 8
# starts them racing its own device manager, which now and then faults in a
# service process as the session boots ("Unhandled page fault ... 0x8").
# The prefix is made with them: made without, it is set up only in part
# (its theme is applied later, by whatever program runs first).
WINEDLLOVERRIDES+=";winebus.sys,wineusb.sys=d"

# Wine's own processes (its server, its services) live on for seconds after
# the program ends and keep the stderr they were started with; ctest would
# wait for them. So stderr goes to a file, passed on at the end.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
TMPDIR=$WINEPREFIX wine "$@" 2>"$log" || status=$?
cat "$log" >&2
exit "$status"
