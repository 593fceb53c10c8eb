#!/usr/bin/env bash
# The real Firefox ESR and Chromium, headless, each in a home of its own made by starting the browser once as a new
# user does, connected by `vantorel --connect-browsers`, showing a page from a local HTTP server whose title and
# address hold quotes, commas, an apostrophe, "!", "|", "&", a fragment and non-ASCII letters: the extension starts
# the host, the program's capture command stores the page as an item, and its load command makes the running browser
# request an address, with no second browser started. Firefox runs with both of its layouts: a new user's profiles
# in ~/.config/mozilla/firefox, and an older user's in ~/.mozilla/firefox (made by moving the folder there, as a
# user whose Firefox predates the new place has it). Then a Firefox without the add-on: capture reads the page from
# the session file Firefox saves, and loading starts the browser program with the address.
set -euo pipefail
program=$1
build=${VANTOREL_BUILD_DIR:?the build folder}
driver=$build/tests/realbrowserdriver
source "$(dirname "$0")/../support/realbrowserworld.sh"
realbrowser_need_tools lz4jsoncat
[ -x "$driver" ] || { echo "no $driver"; exit 1; }
realbrowser_work_folder
export VANTOREL_FAKE_BROWSER_LOG=$work/started-browser
realbrowser_start_site

# Asks the host of an application for the window information, as the program does; prints the reply frame.
ask() {
  python3 - "$XDG_RUNTIME_DIR/vantorel/dde/$1" <<'PY' 2>/dev/null
import socket, struct, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(5)
s.connect(sys.argv[1])
item = b"WWW_GetWindowInfo\n-1"
s.sendall(struct.pack(">I", len(item)) + item)
data = b""
while len(data) < 4 or len(data) < 4 + struct.unpack(">I", data[:4])[0]:
    chunk = s.recv(65536)
    if not chunk:
        break
    data += chunk
print(data[4:].decode())
PY
}
# Main browser processes of a home: a browser's helpers carry -contentproc (Firefox) or --type= (Chromium).
main_processes() { pgrep -u "$(id -u)" -f -- "$1" | while read -r pid; do
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qE -- '-contentproc|--type=' || echo "$pid"; done | wc -l; }

# name: a label; application: netscape or iexplore; layout: config, old (Firefox) or chromium.
run_browser() {
  local name=$1 application=$2 layout=$3 home=$work/$1
  mkdir -p "$home"
  local expected_title=$navigator_title
  if [ "$layout" = chromium ]; then
    expected_title=$explorer_title
    new_chromium_home "$home" "$name"
  else
    local profile
    profile=$(new_firefox_home "$home")
    if [ "$layout" = old ]; then
      mkdir "$home/.mozilla"
      mv "$home/.config/mozilla/firefox" "$home/.mozilla/firefox"
      profile=$home/.mozilla/firefox/$(basename "$profile")
    fi
    accept_addon "$profile"
  fi
  settings "$home"
  HOME=$home "$program" --connect-browsers >"$work/$name-connect.log" || fail "--connect-browsers failed for $name"
  if [ "$layout" = chromium ]; then
    grep -q "^Connected: Chromium" "$work/$name-connect.log" || fail "$name: Chromium not named as connected"
  else
    grep -qF "Connected: Firefox, profile $profile." "$work/$name-connect.log" ||
      fail "$name: Firefox's profile not named as connected"
    grep -qF '"Vantorel added to Firefox", then Enable' "$work/$name-connect.log" ||
      fail "$name: the output does not say what to click"
  fi

  if [ "$layout" = chromium ]; then
    # Headless Chromium takes the package that --connect-browsers registered, from this user-data folder.
    HOME=$home chromium "${chromium_args[@]}" "$page" >"$work/$name.log" 2>&1 &
  else
    # Started as the user starts it: Firefox picks its own default profile.
    HOME=$home firefox-esr --headless "$page" >"$work/$name.log" 2>&1 &
  fi
  local browser=$!
  pids+=("$browser")

  # The extension starts the host; the page is loaded once the host tells its title.
  local reply=""
  for _ in $(seq 1 600); do
    if [ -S "$XDG_RUNTIME_DIR/vantorel/dde/$application" ]; then
      reply=$(ask "$application" || true)
      [[ $reply == *"Zürich"* ]] && break
    fi
    sleep 0.1
  done
  [[ $reply == *"Zürich"* ]] || fail "$name: the host never told the page (last reply: $reply)"

  local before
  before=$(main_processes "$home")
  HOME=$home VANTOREL_E2E_APPLICATION=$application VANTOREL_E2E_URL=$stored_url VANTOREL_E2E_TITLE=$expected_title \
    VANTOREL_E2E_LOAD="$site/later.html?from=$name&x=1,2" "$driver" >"$work/$name-driver.log" 2>&1 ||
    fail "$name: the program's capture or load failed"
  for _ in $(seq 1 200); do
    grep -qF "GET /later.html?from=$name&x=1,2 " "$work/requests" 2>/dev/null && break
    sleep 0.1
  done
  grep -qF "GET /later.html?from=$name&x=1,2 " "$work/requests" || fail "$name: the loaded address was never requested"
  [ "$(main_processes "$home")" = "$before" ] || fail "$name: a second browser was started"
  [ ! -e "$VANTOREL_FAKE_BROWSER_LOG" ] || fail "$name: the program started a browser program"

  kill "$browser"
  wait "$browser" 2>/dev/null || true
  HOME=$home "$program" --disconnect-browsers >"$work/$name-disconnect.log" || fail "--disconnect-browsers failed"
  local left
  left=$(find "$home" -name 'com.example.tarnwick.vantorel.json' -o -name 'vantorel@*.xpi' | head -n 3)
  [ -z "$left" ] || fail "$name: left after --disconnect-browsers: $left"
  echo "$name: captured the page and loaded an address into the running browser"
}

# Firefox without the add-on: the page comes from the session file of the running profile.
run_firefox_session() {
  local name=firefox-session home=$work/firefox-session
  mkdir -p "$home"
  local profile
  profile=$(new_firefox_home "$home")
  # Saved every second instead of every 15, so that the test need not wait long for it.
  echo 'user_pref("browser.sessionstore.interval", 1000);' >>"$profile/user.js"
  settings "$home"
  HOME=$home firefox-esr --headless "$page" >"$work/$name.log" 2>&1 &
  local browser=$!
  pids+=("$browser")
  local session=$profile/sessionstore-backups/recovery.jsonlz4
  for _ in $(seq 1 600); do
    [ -f "$session" ] && lz4jsoncat "$session" 2>/dev/null | grep -qF 'Zürich' && break
    sleep 0.1
  done
  lz4jsoncat "$session" 2>/dev/null | grep -qF 'Zürich' || fail "$name: Firefox never saved the page in its session"
  [ ! -e "$XDG_RUNTIME_DIR/vantorel/dde/netscape" ] || fail "$name: a host answers without the add-on"
  HOME=$home VANTOREL_E2E_APPLICATION=netscape VANTOREL_E2E_SESSION=1 VANTOREL_E2E_URL=$stored_url \
    VANTOREL_E2E_TITLE=$navigator_title VANTOREL_E2E_LOAD="$site/later.html?from=$name" "$driver" \
    >"$work/$name-driver.log" 2>&1 || fail "$name: the program's capture from the session file or its load failed"
  # The browser program is started detached: on a busy machine it may write its log after the driver has ended.
  for _ in $(seq 1 100); do
    grep -qF "$site/later.html?from=$name" "$VANTOREL_FAKE_BROWSER_LOG" 2>/dev/null && break
    sleep 0.1
  done
  grep -qF "$site/later.html?from=$name" "$VANTOREL_FAKE_BROWSER_LOG" ||
    fail "$name: loading did not start the browser program with the address"
  rm -f "$VANTOREL_FAKE_BROWSER_LOG"
  kill "$browser"
  wait "$browser" 2>/dev/null || true
  echo "$name: captured the page from Firefox's session file and started the browser program to load"
}

run_browser firefox-new-user netscape config
run_browser firefox-older-user netscape old
run_firefox_session
run_browser chromium iexplore chromium
echo "1 passed, 0 failed"
