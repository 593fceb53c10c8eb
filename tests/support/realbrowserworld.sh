# Sourced by the tests that run the real Firefox ESR and Chromium, headless: a work folder, a local site with a page
# whose title and address hold what a capture must keep or clean, and homes whose browser profiles are made by
# starting each browser once, as a new user does.

source "$(dirname "${BASH_SOURCE[0]}")/workfolder.sh"

# Fails the test when a tool it needs is missing.
realbrowser_need_tools() {
  local tool
  for tool in firefox-esr chromium python3 "$@"; do
    command -v "$tool" >/dev/null || { echo "this test needs $tool (scripts/install-deps.sh installs it)"; exit 1; }
  done
}

# A work folder removed at exit, after every process listed in pids is ended; a private runtime folder; no display.
realbrowser_work_folder() {
  work_folder
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset XDG_CONFIG_HOME XDG_DATA_HOME DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=offscreen
}
# On stderr, so that a failure inside a command substitution is seen too.
fail() {
  {
    echo "FAIL: $*"
    for log in "$work"/*.log; do echo "--- $log"; tail -n 20 "$log"; done
  } >&2
  exit 1
}

# The site, from $work/www: the page k5.html, whose title and address hold quotes, commas, an apostrophe, "!", "|",
# "&", a fragment and non-ASCII letters; every request line goes to $work/requests. Sets site, title, page and what
# each browser's capture stores of the page: stored_url, navigator_title (Firefox), explorer_title (Chromium).
realbrowser_start_site() {
  title="Tom's \"Daily\" News, Vol. 2! – Zürich café"
  mkdir -p "$work/www"
  printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>%s</title></head><body>News</body></html>' \
    "$title" >"$work/www/k5.html"
  python3 -u - "$work/www" "$work/requests" >"$work/port" 2>"$work/server.log" <<'PY' &
import functools, http.server, sys
root, log = sys.argv[1], sys.argv[2]
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        with open(log, "a") as f:
            f.write(self.requestline + "\n")
server = http.server.HTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
print(server.server_port, flush=True)
server.serve_forever()
PY
  pids+=($!)
  for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  local port
  port=$(cat "$work/port")
  [ -n "$port" ] || fail "the HTTP server did not start"
  site=http://127.0.0.1:$port
  page="$site/k5.html?z=1|2&a=b,c#top"
  # As each browser's capture stores it: the host writes a URL's "," as %2C and a title's quote as an apostrophe;
  # Navigator's cleaning then drops "'" and "!" and makes "," a blank, Internet Explorer's drops all three.
  stored_url="$site/k5.html?z=1|2&a=b%2Cc#top"
  navigator_title="Toms Daily News  Vol. 2 – Zürich café"
  explorer_title="Toms Daily News Vol. 2 – Zürich café"
}

# A new user's Firefox profile, made by Firefox started once; prints the folder of the profile it starts with.
new_firefox_home() {
  local home=$1
  HOME=$home firefox-esr --headless --screenshot "$work/shot.png" about:blank >"$work/firefox-first.log" 2>&1 ||
    fail "Firefox did not make a profile"
  local profile
  profile=$(ls -d "$home"/.config/mozilla/firefox/*.default-esr 2>/dev/null | head -n 1)
  [ -n "$profile" ] || fail "Firefox made no profile in ~/.config/mozilla/firefox"
  [ ! -e "$home/.mozilla" ] || fail "a new user's Firefox made ~/.mozilla"
  echo "$profile"
}

# The user's own answers in Firefox, as preferences: ESR runs the unsigned add-on (about:config), and takes it
# from its profile switched on at start (the user's Enable after the menu's "Vantorel added to Firefox").
accept_addon() {
  printf '%s\n' 'user_pref("xpinstall.signatures.required", false);' 'user_pref("extensions.autoDisableScopes", 0);' \
    'user_pref("extensions.startupScanScopes", 1);' >>"$1/user.js"
}

# A Chromium profile in home, made by Chromium started once; sets chromium_args, the arguments every later start
# of this browser takes.
new_chromium_home() {
  local home=$1 name=$2
  local sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  chromium_args=(--headless=new "${sandbox[@]}" --user-data-dir="$home/.config/chromium" --no-first-run
    --no-default-browser-check --disable-background-networking --disable-component-update --disable-sync)
  HOME=$home chromium "${chromium_args[@]}" --dump-dom about:blank >"$work/$name-first.log" 2>&1 ||
    fail "Chromium did not make a profile"
  [ -d "$home/.config/chromium/Default" ] || fail "Chromium made no Default profile"
}

settings() {
  # The program's time-out is set long for a busy machine (here and by the driver); the host the browser starts
  # learns its four fifths from the environment it inherits.
  mkdir -p "$1/.config/Vantorel"
  printf '[Browsers]\r\nDDETimeout=20000\r\n' >"$1/.config/Vantorel/Vantorel.ini"
  export VANTOREL_HOST_TIMEOUT_MS=16000
}
