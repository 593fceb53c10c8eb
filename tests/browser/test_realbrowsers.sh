#!/usr/bin/env bash
# The real Firefox ESR and Chromium, headless, each in a home of its own connected by `vantorel --connect-browsers`,
# showing a page titled "Daily News" from a local HTTP server: the extension starts the host, the program's capture
# command stores the page as an item, and its load command makes the running browser request an address, with no
# second browser started.
set -euo pipefail
program=$1
build=${VANTOREL_BUILD_DIR:?the build folder}
driver=$build/tests/realbrowserdriver
for tool in firefox-esr chromium python3; do
  command -v "$tool" >/dev/null || { echo "this test needs $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
[ -x "$driver" ] || { echo "no $driver"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $log"; tail -n 20 "$log"; done
  exit 1
}
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen VANTOREL_FAKE_BROWSER_LOG=$work/started-browser

# The site: one page titled "Daily News"; every request line goes to the log.
mkdir "$work/www"
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Daily News</title></head><body>News</body></html>' \
  >"$work/www/news.html"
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
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
[ -n "$port" ] || fail "the HTTP server did not start"
site=http://127.0.0.1:$port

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

run_browser() {
  local name=$1 application=$2 home=$work/$1
  mkdir -p "$home"
  if [ "$name" = firefox ]; then
    mkdir -p "$home/.mozilla/firefox/test.default"
    printf '[Profile0]\nName=default\nIsRelative=1\nPath=test.default\nDefault=1\n' >"$home/.mozilla/firefox/profiles.ini"
    # This test's Firefox takes the unsigned add-on from its profile without asking.
    printf 'user_pref("xpinstall.signatures.required", false);\nuser_pref("extensions.autoDisableScopes", 0);\n' \
      >"$home/.mozilla/firefox/test.default/user.js"
  else
    mkdir -p "$home/.config/chromium"
  fi
  # The program's time-out is set long for a busy machine (here and by the driver); the host the browser starts
  # learns its four fifths from the environment it inherits.
  mkdir -p "$home/.config/Vantorel"
  printf '[Browsers]\r\nDDETimeout=20000\r\n' >"$home/.config/Vantorel/Vantorel.ini"
  export VANTOREL_HOST_TIMEOUT_MS=16000
  HOME=$home "$program" --connect-browsers >"$work/$name-connect.log" || fail "--connect-browsers failed for $name"

  if [ "$name" = firefox ]; then
    HOME=$home firefox-esr --headless --no-remote --profile "$home/.mozilla/firefox/test.default" \
      "$site/news.html" >"$work/$name.log" 2>&1 &
  else
    # Headless Chromium takes the package that --connect-browsers registered, from this user-data folder.
    local sandbox=()
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    HOME=$home chromium --headless=new "${sandbox[@]}" --user-data-dir="$home/.config/chromium" --no-first-run \
      --no-default-browser-check "$site/news.html" >"$work/$name.log" 2>&1 &
  fi
  local browser=$!
  pids+=("$browser")

  # The extension starts the host; the page is loaded once the host tells its title.
  local reply=""
  for _ in $(seq 1 300); do
    if [ -S "$XDG_RUNTIME_DIR/vantorel/dde/$application" ]; then
      reply=$(ask "$application" || true)
      [[ $reply == *"Daily News"* ]] && break
    fi
    sleep 0.1
  done
  [[ $reply == *"Daily News"* ]] || fail "$name: the host never told the page (last reply: $reply)"

  local before
  before=$(main_processes "$home")
  VANTOREL_E2E_APPLICATION=$application VANTOREL_E2E_PAGE=$site/news.html \
    VANTOREL_E2E_LOAD="$site/later.html?from=$name&x=1,2" "$driver" >"$work/$name-driver.log" 2>&1 ||
    fail "$name: the program's capture or load failed"
  for _ in $(seq 1 100); do
    grep -qF "GET /later.html?from=$name&x=1,2 " "$work/requests" 2>/dev/null && break
    sleep 0.1
  done
  grep -qF "GET /later.html?from=$name&x=1,2 " "$work/requests" || fail "$name: the loaded address was never requested"
  [ "$(main_processes "$home")" = "$before" ] || fail "$name: a second browser was started"
  [ ! -e "$VANTOREL_FAKE_BROWSER_LOG" ] || fail "$name: the program started a browser program"

  kill "$browser"
  wait "$browser" 2>/dev/null || true
  HOME=$home "$program" --disconnect-browsers >/dev/null || fail "--disconnect-browsers failed for $name"
  echo "$name: captured \"Daily News\" and loaded an address into the running browser"
}

run_browser firefox netscape
run_browser chromium iexplore
echo "1 passed, 0 failed"
