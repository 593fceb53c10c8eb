#!/usr/bin/env bash
# The real program with a real tray host (trayer) on its own display. A first start without a tray shows the
# window and stores the tray as off; a first start with one goes through the welcome boxes and the setup dialog,
# then lives behind its icon: a right press opens the tray menu, Show, a left double-click and a second start (after
# its box) bring the window back, and Unload from the tray menu asks, ends the program and takes the icon away.
set -euo pipefail
program=$1
source "$(dirname "$0")/../support/xvfbsession.sh"

if [ "${2:-}" != "--inside" ]; then
  xvfbsession_need_tools
  # CI installs trayer; elsewhere the test says why it does not run (77: skipped).
  command -v trayer >/dev/null || { echo "SKIP: this test needs the tray host trayer (apt-get install trayer)"; exit 77; }
  xvfbsession_work_folder
  # No session bus: Qt looks for a tray on the display itself.
  unset DBUS_SESSION_BUS_ADDRESS
  xvfbsession_run_inside "$program"
fi

fail() { echo "FAIL: $*"; exit 1; }
# The visible windows of a process whose name matches a pattern (names are compared as the window shows them).
windows_named() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    [[ "$(xdotool getwindowname "$window" 2>/dev/null)" =~ $2 ]] && echo "$window"
  done
  return 0
}
visible() { [ -n "$(windows_named "$1" "$2")" ]; }
# Waits until a window of the process with that name is shown (or, with "gone", no longer shown).
wait_for() {
  local pid=$1 name=$2 state=$3
  for _ in $(seq 1 150); do
    if [ "$state" = shown ]; then visible "$pid" "$name" && return 0; else visible "$pid" "$name" || return 0; fi
    sleep 0.2
  done
  return 1
}
window_named() { wait_for "$1" "$2" shown && windows_named "$1" "$2" | head -n 1; }
# Presses Return in a window and waits until that window has gone.
press_return_in() {
  xdotool windowfocus --sync "$1" key Return
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --pid "$pid" | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "window $(xdotool getwindowname "$1") did not close on Return"
}
fresh_start() {
  export XDG_DATA_HOME=$WORK/$1/data XDG_CONFIG_HOME=$WORK/$1/config
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
  "$program" &
  pid=$!
  # Two welcome boxes, then the setup dialog, confirmed as it stands.
  for _ in 1 2; do
    box=$(window_named $pid '^Vantorel')
    [ -n "$box" ] || fail "no first-run box"
    press_return_in "$box"
  done
  setup=$(window_named $pid '^System Setup$')
  [ -n "$setup" ] || fail "no setup dialog on the first run"
  press_return_in "$setup"
}
ini() { tr -d '\r' <"$XDG_CONFIG_HOME/Vantorel/Vantorel.ini"; }

# Without a tray host: the window shows, and the tray is stored as off.
fresh_start no-tray
wait_for $pid '^Vantorel 1\.0a$' shown || fail "without a tray the window is not shown"
ini | grep -qx 'sys_tray=False' || fail "without a tray sys_tray is not False: $(ini)"
kill $pid
wait $pid 2>/dev/null || true

trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 24 &
tray_host=$!
trap 'kill $tray_host 2>/dev/null || true' EXIT
timeout 30 xdotool search --sync --class trayer >/dev/null || fail "the tray host did not start"

fresh_start tray
ini | grep -qx 'sys_tray=True' || fail "with a tray sys_tray is not True: $(ini)"
# The splash window shows under the program's name too; the icon is the small one, once the splash has gone.
tray_icon() {
  local window
  for window in $(windows_named $pid '^Vantorel$'); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -le 64 ] && { echo "$window"; return 0; }
  done
  return 1
}
icon=
for _ in $(seq 1 150); do
  icon=$(tray_icon) && [ -z "$(windows_named $pid '^Vantorel$' | grep -vx "$icon")" ] && break
  icon=
  sleep 0.2
done
[ -n "$icon" ] || fail "no icon in the tray"
visible $pid '^Vantorel 1\.0a$' && fail "the window shows though the program lives in the tray"
eval "$(xdotool getwindowgeometry --shell "$icon")"
icon_x=$((X + WIDTH / 2))
icon_y=$((Y + HEIGHT / 2))
windows_before=$(xdotool search --onlyvisible --pid $pid | wc -l)

# A right press opens the tray menu; its first entry is Show.
xdotool mousemove --sync $icon_x $icon_y mousedown 3
sleep 0.5
xdotool mouseup 3
[ "$(xdotool search --onlyvisible --pid $pid | wc -l)" -gt "$windows_before" ] || fail "no tray menu on a right press"
xdotool key Down Return
wait_for $pid '^Vantorel 1\.0a$' shown || fail "Show on the tray menu did not show the window"

# Hide, then a left double-click on the icon.
main=$(window_named $pid '^Vantorel 1\.0a$')
eval "$(xdotool getwindowgeometry --shell "$main")"
# The Hide button: 8100 + 1095 / 2 twips across, 5415 + 60 + 350 / 2 down, at 15 twips a pixel.
xdotool mousemove --sync $((X + 576)) $((Y + 377)) click 1
wait_for $pid '^Vantorel 1\.0a$' gone || fail "Hide did not hide the window"
xdotool mousemove --sync $icon_x $icon_y click --repeat 2 --delay 80 1
wait_for $pid '^Vantorel 1\.0a$' shown || fail "a double-click on the icon did not show the window"

# Hide, then a second start: it says the program is already loaded, ends, and the window shows.
xdotool mousemove --sync $((X + 576)) $((Y + 377)) click 1
wait_for $pid '^Vantorel 1\.0a$' gone || fail "Hide did not hide the window"
"$program" &
second=$!
box=$(window_named $second '^Vantorel 1\.0a$')
[ -n "$box" ] || fail "the second start shows no box"
xdotool windowfocus --sync "$box" key Return
timeout 30 tail --pid=$second -f /dev/null || fail "the second start did not end"
wait_for $pid '^Vantorel 1\.0a$' shown || fail "a second start did not show the window"

# Unload from the tray menu: it asks, the program ends and the icon goes.
xdotool mousemove --sync $((X + 576)) $((Y + 377)) click 1
wait_for $pid '^Vantorel 1\.0a$' gone || fail "Hide did not hide the window again"
xdotool mousemove --sync $icon_x $icon_y mousedown 3
sleep 0.5
xdotool mouseup 3
xdotool key Down Down Down Down Return
question=$(window_named $pid '^Vantorel 1\.0a$')
[ -n "$question" ] || fail "Unload did not ask"
press_return_in "$question"
timeout 30 tail --pid=$pid -f /dev/null || fail "the program did not end after Unload"
wait $pid || fail "the program ended with status $? after Unload"
[ -z "$(xdotool search --name '^Vantorel$' 2>/dev/null)" ] || fail "the icon stayed in the tray"
echo "1 passed, 0 failed"
