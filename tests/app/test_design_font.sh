#!/usr/bin/env bash
# On a system whose only fonts are those of the font package the program depends on, where the desktop's
# "Sans Serif" resolves to a fixed-width face, every window and box is drawn in the design face: a first run's
# welcome box, its setup dialog and the main window, and a second copy's box. Qt's font matching log tells which
# faces were loaded.
set -euo pipefail
program=$1
source "$(dirname "$0")/../support/xvfbsession.sh"

if [ "${2:-}" != "--inside" ]; then
  xvfbsession_need_tools
  xvfbsession_work_folder
  export HOME=$WORK/home XDG_DATA_HOME=$WORK/data XDG_CONFIG_HOME=$WORK/config
  mkdir -p "$HOME"
  # The faces of the package's font dependency alone, under the system's usual rules.
  {
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
    dpkg -L fonts-liberation2 | grep -E '\.ttf$' | xargs -n1 dirname | sort -u | sed 's|.*|<dir>&</dir>|'
    echo "<cachedir>$WORK/fontcache</cachedir><include ignore_missing=\"yes\">/etc/fonts/conf.d</include></fontconfig>"
  } >"$WORK/fonts.conf"
  export FONTCONFIG_FILE=$WORK/fonts.conf QT_LOGGING_RULES="qt.text.font.match.debug=true"
  xvfbsession_run_inside "$program"
fi

fail() { echo "FAIL: $*"; exit 1; }
# The visible window of a process whose title matches, once it shows.
window_of() { timeout 30 xdotool search --sync --onlyvisible --pid "$1" --name "$2" | head -n 1; }
answer() {
  local window
  window=$(window_of "$1" "$2")
  [ -n "$window" ] || fail "no window '$2' came up"
  xdotool windowfocus --sync "$window" key "$3"
}
# Every face a copy loaded, one a line.
faces() { sed -n "s/.*looking for best foundry for family '\(.*\)'.*/\1/p" "$1" | sort -u; }

"$program" 2>"$WORK/first.log" &
first=$!
answer $first '^Vantorel 1\.0a$' Return
answer $first '^System Setup$' Escape
# The welcome box has gone, so a window of that title is the main window.
[ -n "$(window_of $first '^Vantorel 1\.0a$')" ] || fail "the main window did not show"

"$program" 2>"$WORK/second.log" &
second=$!
answer $second '^Vantorel 1\.0a$' Return
timeout 30 tail --pid=$second -f /dev/null || fail "the second copy did not end"
kill $first
wait $first 2>/dev/null || true

for log in first second; do
  [ "$(faces "$WORK/$log.log")" = "Liberation Sans" ] ||
    fail "the $log copy loaded other faces than Liberation Sans: $(faces "$WORK/$log.log" | tr '\n' ' ')"
done
echo "1 passed, 0 failed"
