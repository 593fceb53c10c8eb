#!/usr/bin/env bash
# "vantorel --export FILE" with no display: every category written as a bookmark file, exit status 0; a file that
# cannot be written gives a message and a non-zero status and changes nothing.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=
mkdir -p "$XDG_DATA_HOME/Vantorel"
printf '!Tom & Jerry <3!,!https://q.example/?a=1&b=2!,!2021-02-03 04:05:06!,!2021-02-03 04:05:06!\r\n' \
  >"$XDG_DATA_HOME/Vantorel/Work.vtl"
before=$(cd "$work" && find . -type f -exec md5sum {} + | sort)

"$program" --export "$work/out.html" || fail "export ended with status $?"
head -n 1 "$work/out.html" | grep -qx '<!DOCTYPE NETSCAPE-Bookmark-file-1>' || fail "no bookmark file written"
grep -q '<DT><H3>Work</H3>' "$work/out.html" || fail "category folder missing"
grep -q '<DT><A HREF="https://q.example/?a=1&amp;b=2" ADD_DATE="[0-9]*" LAST_MODIFIED="[0-9]*">Tom &amp; Jerry &lt;3</A>' \
  "$work/out.html" || fail "item missing or not escaped"
rm "$work/out.html"

# A folder that cannot hold the file: a path through a plain file fails whoever runs the test.
touch "$work/plain"
status=0
message=$("$program" --export "$work/plain/out.html" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "a failed export ended with status 0"
[[ $message == "Can't export the bookmarks to $work/plain/out.html: "* ]] || fail "unclear message: $message"
rm "$work/plain"
after=$(cd "$work" && find . -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "files changed: $after"
echo "PASS"
