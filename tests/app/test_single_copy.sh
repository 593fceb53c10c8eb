#!/usr/bin/env bash
# Two real copies of the program on one display: the second says "Vantorel is already loaded.", writes one log
# line and ends while the first runs on; a copy that died does not block the next start; nor does a copy that
# can not write its lock let a second one run. The program runs under its own name, as it was started.
set -euo pipefail
program=$1
source "$(dirname "$0")/../support/xvfbsession.sh"

if [ "${2:-}" != "--inside" ]; then
  xvfbsession_need_tools
  xvfbsession_work_folder
  export XDG_DATA_HOME=$WORK/data XDG_CONFIG_HOME=$WORK/config
  mkdir -p "$XDG_DATA_HOME/Vantorel" "$XDG_CONFIG_HOME/Vantorel"
  # An older version's lock in the data folder: ignored, and removed.
  printf '999999999\nvantorel\n' >"$XDG_DATA_HOME/Vantorel/vantorel.lock"
  # The settings of an earlier run, so that no first-run box comes up.
  printf '[System]\r\nsys_NN_bkmrk=bookmark.htm\r\nsys_Sort=0\r\nsys_tray=False\r\n' \
    >"$XDG_CONFIG_HOME/Vantorel/Vantorel.ini"
  xvfbsession_run_inside "$program"
fi

log=$XDG_DATA_HOME/Vantorel/ERROR.LOG
fail() { echo "FAIL: $*"; exit 1; }
window_of() { timeout 30 xdotool search --sync --onlyvisible --pid "$1" | head -n 1; }
# A copy that gives way: its box is answered, and it ends without an error.
gives_way() {
  local box
  box=$(window_of "$1")
  [ -n "$box" ] || fail "$2 shows no box"
  xdotool windowfocus --sync "$box" key Return
  timeout 30 tail --pid="$1" -f /dev/null || fail "$2 did not end"
  wait "$1" || fail "$2 ended with an error"
}

"$program" &
first=$!
[ -n "$(window_of $first)" ] || fail "the first copy shows no window"
# The copy started is the one that runs: it never starts itself again (which would name it after /proc/self/exe).
[ "$(cat /proc/$first/comm)" = vantorel ] || fail "the program runs as $(cat /proc/$first/comm), not as vantorel"

"$program" &
gives_way $! "the second copy"

[ "$(wc -l <"$log")" -eq 1 ] || fail "expected one log line, found: $(cat "$log")"
grep -q '^[0-9/]* [0-9:]* mdiMain\.mdiForm_Load  *0      .* Vantorel is already loaded\.'$'\r''$' "$log" ||
  fail "unexpected log line: $(cat -A "$log")"
kill -0 $first 2>/dev/null || fail "the first copy did not run on"

# A copy that died leaves its claim behind; the next start takes it over.
kill -9 $first
wait $first 2>/dev/null || true
"$program" &
third=$!
[ -n "$(window_of $third)" ] || fail "the copy after a dead one shows no window"
lock=$(ls "$XDG_RUNTIME_DIR"/Vantorel-*.lock)
[ "$(head -n 1 "$lock")" = "$third" ] || fail "the copy after a dead one holds no claim"
[ ! -e "$XDG_DATA_HOME/Vantorel/vantorel.lock" ] || fail "the old lock is still in the data folder"
[ "$(wc -l <"$log")" -eq 1 ] || fail "the copy after a dead one reported: $(tail -n 1 "$log")"
kill $third
wait $third 2>/dev/null || true

# A copy that can not write its lock (no file may grow) says what is wrong with its folder and still holds a claim
# that needs no disk: a copy started beside it is turned away.
(
  trap '' XFSZ
  ulimit -f 0
  exec "$program"
) &
fourth=$!
folder_box=$(window_of $fourth)
[ -n "$folder_box" ] || fail "the copy without a lock shows no box"
"$program" &
gives_way $! "the copy beside one without a lock"
[ "$(wc -l <"$log")" -eq 2 ] && tail -n 1 "$log" | grep -q 'Vantorel is already loaded\.' ||
  fail "the copy beside one without a lock reported: $(tail -n 1 "$log")"
xdotool windowfocus --sync "$folder_box" key Return
kill -0 $fourth 2>/dev/null || fail "the copy without a lock did not run on"
kill $fourth
wait $fourth 2>/dev/null || true
echo "1 passed, 0 failed"
