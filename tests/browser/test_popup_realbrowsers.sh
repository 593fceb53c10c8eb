#!/usr/bin/env bash
# The extension's popup in the real Firefox ESR and Chromium, headless, each in a home of its own whose profile the
# browser made when started once, connected by `vantorel --connect-browsers`. The popup page is opened in a tab by
# its extension address and used with the keyboard through its DOM (tests/support/popupdriver.py: Marionette for
# Firefox, the DevTools protocol for Chromium), with the program running and with it closed:
# - the popup takes the page beside it, whose title and address hold quotes, commas, an apostrophe, "!", "|", "&",
#   a fragment and non-ASCII letters, and saves it into the category chosen by typing in the filter, stored exactly
#   as the capture command stores it, with the description kept on its line;
# - "Save link to Vantorel" in the link's context menu (Firefox's own menu; in headless Chromium, which shows none,
#   the form at the address the menu opens) saves the link with its text, the last used category preselected;
#   with the popup's "straight into the last category" ticked, Firefox's "Save page to Vantorel" saves at once;
# - a duplicate under each policy: allowed, asked (No adds nothing, Yes adds it), refused with the program's word;
# - a search for two words (accents ignored) finds the item; Enter opens it in a new tab, Ctrl+Enter in the page's.
set -euo pipefail
program=$1
popupdriver=$(cd "$(dirname "$0")/../support" && pwd)/popupdriver.py
build=${VANTOREL_BUILD_DIR:?the build folder}
source "$(dirname "$0")/../support/realbrowserworld.sh"
realbrowser_need_tools
extension_id=$(cat "$build/browser/chromium-extension-id" 2>/dev/null) || { echo "no extension packed in $build"; exit 1; }
realbrowser_work_folder
realbrowser_start_site
# Firefox's address for the add-on's pages: the user's own choice of it, as a preference, so that the test knows it.
firefox_extension_host=6f1d2c3b-8a4e-4b7c-9d0e-5a1b2c3d4e5f

# A page with a link, and the link as the link context menu hands it over (its address as the browser resolved it,
# its text) and as each browser's rules store it.
links_page="$site/links.html"
link_url="$site/k6.html?list=a,b&q=caf%C3%A9#more"
link_text='Café "Zürich", Part 2!'
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Links</title></head><body><p><a id="link" %s>%s</a>' \
  'href="k6.html?list=a,b&amp;q=caf%C3%A9#more"' 'Café &quot;Zürich&quot;, Part 2!' >"$work/www/links.html"
link_stored_url="$site/k6.html?list=a%2Cb&q=caf%C3%A9#more"
link_navigator_title="Café Zürich  Part 2"
link_explorer_title="Café Zürich Part 2"
# The description as typed, and as every item line keeps it.
description=$'Seen at Tom\'s, "twice"!\nRead later'
stored_description="Seen at Tom's  \"twice\". Read later"
# What a search for two words finds first, and an item that holds only one of them.
found_url="$site/found.html?from=popup&n=1,2"
printf '<!DOCTYPE html><title>Found</title>' >"$work/www/found.html"

# The settings of an earlier run (no first-run dialog), with the duplicate policy: 0 don't allow, 1 ask, 2 allow.
policy() {
  printf '[Browsers]\r\nDDETimeout=20000\r\n[System]\r\nsys_NN_bkmrk=bookmark.htm\r\nsys_Sort=0\r\nsys_tray=False\r\n' \
    >"$home/.config/Vantorel/Vantorel.ini"
  printf 'sys_Duplicates=%s\r\n' "$1" >>"$home/.config/Vantorel/Vantorel.ini"
}

# The program, started as the user starts it (the policy is read as it starts), and closed.
program_pid=""
start_program() {
  HOME=$home "$program" >>"$work/$name-program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  for _ in $(seq 1 300); do
    [ -S "$XDG_RUNTIME_DIR/vantorel/dde/vantorel" ] && return
    kill -0 "$program_pid" 2>/dev/null || fail "$name: the program ended as it started"
    sleep 0.1
  done
  fail "$name: the program never answered on its socket"
}
stop_program() {
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

# How many lines of a category file are the item with this title, URL and description, written by the intake:
# "!title!,!url!,!entered!,!modified!,!description!" ended by CR LF. Fails when the file holds any other line.
items() {
  python3 - "$data/$1.vtl" "$2" "$3" "$4" <<'PY'
import re, sys
path, title, url, description = sys.argv[1:5]
try:
    lines = open(path, "rb").read().decode().split("\r\n")
except FileNotFoundError:
    lines = [""]
stamp = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"
# Without a description the line may end after the dates, as a captured item's does.
tail = "!,!" + re.escape(description) + "!" if description else "!(,!!)?"
item = re.compile(re.escape(f"!{title}!,!{url}!,!") + stamp + "!,!" + stamp + tail)
if lines[-1] != "" or not all(item.fullmatch(line) for line in lines[:-1]):
    sys.exit(f"{path} holds other lines: {lines}")
print(len(lines) - 1)
PY
}

# Runs the driver against the browser of this home; prints its JSON.
drive() {
  local out
  out=$(python3 "$popupdriver" "${driver_args[@]}" "$@" 2>>"$work/$name-driver.log") ||
    fail "$name: the popup driver failed ($*)"
  echo "$out" >>"$work/$name-driver.log"
  echo "$out"
}
# A field of the driver's JSON.
field() { python3 -c 'import json, sys; v = json.loads(sys.argv[1]).get(sys.argv[2], ""); print(v if isinstance(v, str) else json.dumps(v, ensure_ascii=False))' "$1" "$2"; }

expect() { # what, got, expected
  [ "$2" = "$3" ] || fail "$name: $1: got [$2], expected [$3]"
}

# Saves the page through the popup, opened beside it; checks the outcome and how many lines of the item News holds.
save_page() { # outcome, lines in News after it, answer to the duplicate question (or nothing)
  local out
  out=$(drive save --page "$page" --filter new --category News --description "$description" ${3:+--answer "$3"})
  expect "the popup's page" "$(field "$out" url)" "$page"
  expect "the popup's title" "$(field "$out" title)" "$title"
  expect "the focus as the popup opens" "$(field "$out" focused)" title
  expect "the outcome" "$(field "$out" outcome)" "$1"
  if [ "$1" = question ]; then
    [[ $(field "$out" question) == *"already exists in the News folder"* ]] ||
      fail "$name: the duplicate question: $(field "$out" question)"
    expect "the focus at the question" "$(field "$out" question_focused)" confirm-yes
  fi
  [ "$1" != duplicate ] || [ -n "$(field "$out" status)" ] || fail "$name: a refused duplicate is not told"
  if [ "${3:-}" = yes ]; then expect "the answer's outcome" "$(field "$out" answered)" saved; fi
  if [ "${3:-}" = no ]; then expect "the answer's outcome" "$(field "$out" answered)" duplicate; fi
  expect "the lines of News" "$(items News "$expected_title" "$stored_url" "$stored_description")" "$2"
}

# Types two words into the popup's search and opens the first hit; checks the hit and that the site was asked for
# it. here: Ctrl+Enter, into the page's tab.
search() { # here (or nothing)
  local out before
  before=$(grep -cF "GET /found.html?from=popup&n=1,2 " "$work/requests" || true)
  out=$(drive search --page "$page" --words "cafe ALPINE" ${1:+--here})
  expect "the first hit" "$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["results"][0])' "$out")" \
    "$found_url"
  expect "the number of hits" "$(python3 -c 'import json,sys; print(len(json.loads(sys.argv[1])["results"]))' "$out")" 1
  if [ -z "${1:-}" ]; then
    expect "the new tab" "$(field "$out" new_tabs)" "[\"$found_url\"]"
  else
    expect "a new tab" "$(field "$out" new_tabs)" "[]"
  fi
  for _ in $(seq 1 100); do
    [ "$(grep -cF "GET /found.html?from=popup&n=1,2 " "$work/requests")" -gt "$before" ] && return
    sleep 0.1
  done
  fail "$name: the site was never asked for the hit"
}

run_browser() { # name, application, netscape or iexplore
  name=$1
  home=$work/$1
  data=$home/.local/share/Vantorel
  local application=$2 browser
  mkdir -p "$home" "$data"
  if [ "$application" = iexplore ]; then
    expected_title=$explorer_title
    link_title=$link_explorer_title
    new_chromium_home "$home" "$name"
    rm -f "$home/.config/chromium/DevToolsActivePort"
    driver_args=(chromium "$home/.config/chromium" "$extension_id")
  else
    expected_title=$navigator_title
    link_title=$link_navigator_title
    local profile
    profile=$(new_firefox_home "$home")
    accept_addon "$profile"
    printf '%s\n' 'user_pref("marionette.port", 0);' \
      "user_pref(\"extensions.webextensions.uuids\", \"{\\\"vantorel@tarnwick.example.com\\\":\\\"$firefox_extension_host\\\"}\");" \
      >>"$profile/user.js"
    driver_args=(firefox "$profile" "$firefox_extension_host")
  fi
  settings "$home"
  policy 2
  HOME=$home "$program" --connect-browsers >"$work/$name-connect.log" || fail "--connect-browsers failed for $name"
  # The user's categories; Archive holds what the search finds, and an item with only one of the two words.
  printf '' >"$data/News.vtl"
  printf '' >"$data/Reading.vtl"
  printf '!%s!,!%s!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!\r\n' "Alpine Hut" "$site/decoy.html" \
    "The Alpine Café Guide" "$found_url" "Café Central" "$site/decoy2.html" >"$data/Archive.vtl"

  if [ "$application" = iexplore ]; then
    # Headless Chromium opens one address only.
    HOME=$home chromium "${chromium_args[@]}" --remote-debugging-port=0 "$page" >"$work/$name.log" 2>&1 &
  else
    # Marionette may open the add-on's pages only with the system access this switch grants.
    HOME=$home firefox-esr --headless --marionette -remote-allow-system-access "$page" "$links_page" \
      >"$work/$name.log" 2>&1 &
  fi
  browser=$!
  pids+=("$browser")
  # The extension has started the host once its socket is there.
  for _ in $(seq 1 600); do
    [ -S "$XDG_RUNTIME_DIR/vantorel/dde/$application" ] && break
    sleep 0.1
  done
  [ -S "$XDG_RUNTIME_DIR/vantorel/dde/$application" ] || fail "$name: the extension never started the host"

  # The program closed, then running; each case after the one before it, on the same items.
  save_page saved 1
  start_program
  local out
  # Firefox's own context menu opens the form; headless Chromium shows none, so its form is opened at the address
  # the menu would open it at.
  if [ "$application" = netscape ]; then
    out=$(drive save --page "$links_page" --menu-link '#link' --filter rea --category Reading)
  else
    out=$(drive save --page "$page" --link "$link_url" --link-title "$link_text" --filter rea --category Reading)
  fi
  expect "the category preselected" "$(field "$out" preselected)" News
  expect "the link's title in the form" "$(field "$out" title)" "$link_text"
  expect "the link's outcome" "$(field "$out" outcome)" saved
  expect "the lines of Reading" "$(items Reading "$link_title" "$link_stored_url" "")" 1
  if [ "$application" = netscape ]; then
    # Straight from the page's menu into the last category (Reading), once the popup's choice says so.
    drive direct --page "$links_page" on >/dev/null
    drive menu --page "$links_page" --selector p --entry "Save page to Vantorel" >/dev/null
    for _ in $(seq 1 100); do grep -qF "!Links!,!$links_page!" "$data/Reading.vtl" && break; sleep 0.1; done
    grep -qF "!Links!,!$links_page!" "$data/Reading.vtl" || fail "$name: the page's menu did not save straight in"
    drive direct --page "$links_page" off >/dev/null
  fi
  save_page saved 2
  search
  stop_program
  policy 1
  start_program
  save_page question 2 no
  save_page question 3 yes
  stop_program
  policy 0
  save_page duplicate 3
  policy 1
  save_page question 4 yes
  policy 0
  start_program
  save_page duplicate 4
  stop_program
  search here

  kill "$browser"
  wait "$browser" 2>/dev/null || true
  echo "$name: the popup saved pages and a link, answered duplicates under each policy and opened found items"
}

run_browser firefox netscape
run_browser chromium iexplore
echo "1 passed, 0 failed"
