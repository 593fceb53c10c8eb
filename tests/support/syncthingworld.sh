# Sourced by the scripts that share a data folder through Syncthing between machines simulated on this one: real
# Syncthing instances on loopback only (no discovery, no relays, no NAT), each with its own configuration and data
# folder, every one connected to every other. Set sides (names, e.g. "a b") before syncthing_world; the data folder
# of a side is $work/<side>/data.

source "$(dirname "${BASH_SOURCE[0]}")/workfolder.sh"

# Exits 77 (skipped) when a tool is missing, as a script test where CI would have it.
syncthing_need_tools() {
  command -v syncthing >/dev/null || { echo "no syncthing (scripts/install-deps.sh installs it)" >&2; exit 77; }
  command -v curl >/dev/null || { echo "no curl" >&2; exit 77; }
}

# A work folder removed at exit, after every process listed in pids is ended.
syncthing_work_folder() {
  work_folder
  trap "exit 1" INT TERM
}
fail() {
  local side
  echo "FAIL: $*"
  for side in $sides; do echo "--- side $side:"; ls -la "$work/$side/data"; tail -n 20 "$work/$side/log"; done
  exit 1
}

# A free loopback port: nothing answers on it, and this world has not taken it already. The ports lie below the
# range the system hands out for outgoing connections, which would take them meanwhile; worlds made side by side each
# take ports from a range of their own (port_base, port_span), so that none takes a port another has just found free.
taken_ports=" "
free_port() { # variable: takes the port
  local port
  while :; do
    port=$((${port_base:-10000} + RANDOM % ${port_span:-22000}))
    [[ $taken_ports == *" $port "* ]] && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { taken_ports+="$port "; printf -v "$1" %s "$port"; return; }
  done
}

# Waits at most 60 seconds for a condition (a command) to hold.
wait_for() {
  local what=$1 end=$((SECONDS + 60))
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    "$@" && return 0
    sleep 0.1
  done
  fail "waited 60 s for $what"
}

# Makes each side's home, device and data folder; the caller lays down what a side holds first, then calls
# syncthing_start.
syncthing_world() {
  local side peer
  for side in $sides; do
    mkdir -p "$work/$side/data"
    syncthing generate --home="$work/$side/home" --no-default-folder >/dev/null 2>&1
    eval "id_$side=\$(syncthing serve --home=\"$work/$side/home\" --device-id)"
    free_port "listen_$side"
    free_port "gui_$side"
    # What the data folder's README section tells users to keep out of the sync.
    printf '*.tmp-*\n*.append-journal\n*.append-journal-set-aside*\n*.bmk\nERROR.LOG\n' >"$work/$side/data/.stignore"
  done
  for side in $sides; do syncthing_configure "$side"; done
}

id_of() { eval "echo \$id_$1"; }
peers_of() {
  local side
  for side in $sides; do [ "$side" = "$1" ] || echo "$side"; done
}

# The configuration of one side: its own device and every other one, one shared folder.
syncthing_configure() {
  local side=$1 peer listen gui address folder_devices="" devices=""
  eval "listen=\$listen_$side gui=\$gui_$side"
  folder_devices="        <device id=\"$(id_of "$side")\"></device>"
  devices="    <device id=\"$(id_of "$side")\" name=\"side-$side\"><address>dynamic</address></device>"
  for peer in $(peers_of "$side"); do
    folder_devices+=$'\n'"        <device id=\"$(id_of "$peer")\"></device>"
    # Only one of two sides dials the other: when both dial at once, both connections can fail for a while.
    if [[ $peer > $side ]]; then address=tcp://127.0.0.1:$(eval "echo \$listen_$peer"); else address=dynamic; fi
    devices+=$'\n'"    <device id=\"$(id_of "$peer")\" name=\"side-$peer\"><address>$address</address></device>"
  done
  cat >"$work/$side/home/config.xml" <<XML
<configuration version="36">
    <folder id="vantorel" label="Vantorel" path="$work/$side/data" type="sendreceive" rescanIntervalS="60" fsWatcherEnabled="true" fsWatcherDelayS="1">
$folder_devices
        <minDiskFree unit="%">0</minDiskFree>
        <maxConflicts>10</maxConflicts>
    </folder>
$devices
    <gui enabled="true" tls="false"><address>127.0.0.1:$gui</address><apikey>vantorel-test-$side</apikey></gui>
    <options>
        <listenAddress>tcp://127.0.0.1:$listen</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <urAccepted>-1</urAccepted>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <startBrowser>false</startBrowser>
        <crashReportingEnabled>false</crashReportingEnabled>
        <minHomeDiskFree unit="%">0</minHomeDiskFree>
        <reconnectionIntervalS>1</reconnectionIntervalS>
    </options>
</configuration>
XML
}

syncthing_start() {
  local side
  for side in $sides; do
    STNOUPGRADE=1 HOME="$work/$side" syncthing serve --home="$work/$side/home" --no-browser --no-restart \
      --skip-port-probing >"$work/$side/log" 2>&1 &
    pids+=($!)
  done
}

# Every side answers on its REST address.
answering() {
  local side
  for side in $sides; do rest "$side" GET system/ping >/dev/null 2>&1 || return 1; done
}

rest() { # side method path
  local gui
  eval "gui=\$gui_$1"
  curl -fsS -X "$2" -H "X-API-Key: vantorel-test-$1" "http://127.0.0.1:$gui/rest/$3"
}

# The sides cannot reach each other: what each changes now meets the others' changes only on reconnect_all.
disconnect_all() {
  local side peer
  for side in $sides; do
    for peer in $(peers_of "$side"); do rest "$side" POST "system/pause?device=$(id_of "$peer")" >/dev/null; done
  done
}
scan_all() {
  local side
  for side in $sides; do rest "$side" POST "db/scan?folder=vantorel" >/dev/null; done
}
# Each side has taken in its own changes before the others' arrive.
reconnect_all() {
  local side peer
  scan_all
  for side in $sides; do
    for peer in $(peers_of "$side"); do rest "$side" POST "system/resume?device=$(id_of "$peer")" >/dev/null; done
  done
}

# The files of a side's folder that are part of the sync (what .stignore leaves out is not), as ./<name>, each
# ended by a NUL.
synced_names() { # side
  (cd "$work/$1/data" && find . -maxdepth 1 -type f ! -name .stignore ! -name '*.tmp-*' ! -name '*.bmk' \
    ! -name '*.append-journal*' ! -name ERROR.LOG -print0)
}
# What a side's folder holds for the sync, file by file.
synced_files() {
  synced_names "$1" | (cd "$work/$1/data" && xargs -0 -r sha1sum | sort -k2)
}
quiet_side() { # side: Syncthing idle with nothing to fetch, and every peer holding all it has
  local status completion peer
  status=$(rest "$1" GET "db/status?folder=vantorel") || return 1
  grep -Eq '"state": *"idle"' <<<"$status" && grep -Eq '"needTotalItems": *0[,}]' <<<"$status" || return 1
  for peer in $(peers_of "$1"); do
    completion=$(rest "$1" GET "db/completion?folder=vantorel&device=$(id_of "$peer")") || return 1
    grep -Eq '"completion": *100[,}]' <<<"$completion" || return 1
  done
}
# Sync has settled: every side quiet and holding the same files, twice in a row over more than the watcher's delay.
settled_once() {
  local side first
  first=$(synced_files "${sides%% *}")
  for side in $sides; do quiet_side "$side" && [ "$(synced_files "$side")" = "$first" ] || return 1; done
}
settled() { settled_once && sleep 1.2 && settled_once; }
# A pull that met a file being written is retried only a minute later, or at once on a new connection: a wait that
# lasts is helped along by reconnecting the sides.
# A file that Syncthing made itself (a conflict copy) waits for the watcher's delay: a scan takes it in at once.
wait_settled() {
  local what=$1 end=$((SECONDS + 60)) nudge=$((SECONDS + 10)) scan=$((SECONDS + 1))
  while [ "$SECONDS" -lt "$end" ]; do
    settled && return 0
    if [ "$SECONDS" -ge "$nudge" ]; then
      echo "reconnecting the sides while waiting for $what"
      disconnect_all
      reconnect_all
      nudge=$((SECONDS + 10))
    elif [ "$SECONDS" -ge "$scan" ]; then
      scan_all
      scan=$((SECONDS + 1))
    fi
    sleep 0.1
  done
  fail "waited 60 s for $what"
}
