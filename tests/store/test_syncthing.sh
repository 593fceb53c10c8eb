#!/usr/bin/env bash
# Two machines sharing their data folder through Syncthing, simulated on this one: two real Syncthing instances on
# loopback only (no discovery, no relays), each with its own configuration and data folder, and the program's
# store driven on each side. Concurrent adds to one category and an edit beside an add end as a conflict copy that
# the program does not list as a category, marks, and merges only when asked; afterwards both sides hold every item.
# Then rounds in which both sides add, edit and delete items of the category at nearly the same moment: once sync
# has settled, every conflict copy is merged, and both sides must hold exactly what was added and not deleted, no
# deleted item and no earlier form of an edited one. VANTOREL_SYNC_ROUNDS sets the number of rounds (10; a round
# takes about 13 s).
set -euo pipefail
# Titles sort as the driver sorts them, by character code.
export LC_ALL=C
driver=${VANTOREL_BUILD_DIR:-$(dirname "$1")}/tests/storedriver
command -v syncthing >/dev/null || { echo "no syncthing (scripts/install-deps.sh installs it)" >&2; exit 77; }
command -v curl >/dev/null || { echo "no curl" >&2; exit 77; }
[ -x "$driver" ] || { echo "no $driver" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM
fail() {
  echo "FAIL: $*"
  for side in a b; do echo "--- side $side:"; ls -la "$work/$side/data"; tail -n 20 "$work/$side/log"; done
  exit 1
}

# A free loopback port: nothing answers on it.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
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

for side in a b; do
  mkdir -p "$work/$side/data"
  syncthing generate --home="$work/$side/home" --no-default-folder >/dev/null 2>&1
  eval "id_$side=\$(syncthing serve --home=\"$work/$side/home\" --device-id)"
  eval "listen_$side=$(free_port)"
  eval "gui_$side=$(free_port)"
  # What the data folder's README section tells users to keep out of the sync.
  printf '*.tmp-*\n*.append-journal\n*.append-journal-set-aside*\n*.bmk\nERROR.LOG\n' >"$work/$side/data/.stignore"
done

# The configuration of one side: its own device and the other one at its loopback address, one shared folder.
configure() {
  local side=$1 me=$2 peer=$3 listen=$4 peer_listen=$5 gui=$6
  cat >"$work/$side/home/config.xml" <<XML
<configuration version="36">
    <folder id="vantorel" label="Vantorel" path="$work/$side/data" type="sendreceive" rescanIntervalS="60" fsWatcherEnabled="true" fsWatcherDelayS="1">
        <device id="$me"></device>
        <device id="$peer"></device>
        <minDiskFree unit="%">0</minDiskFree>
        <maxConflicts>10</maxConflicts>
    </folder>
    <device id="$me" name="side-$side"><address>dynamic</address></device>
    <device id="$peer" name="peer"><address>tcp://127.0.0.1:$peer_listen</address></device>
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
configure a "$id_a" "$id_b" "$listen_a" "$listen_b" "$gui_a"
configure b "$id_b" "$id_a" "$listen_b" "$listen_a" "$gui_b"

# Side a holds the category before the first sync.
printf '!Apple!,!http://apple.example/!,!2026-01-02 03:04:05!,!2026-01-02 03:04:05!\r\n' >"$work/a/data/Work.vtl"

for side in a b; do
  STNOUPGRADE=1 HOME="$work/$side" syncthing serve --home="$work/$side/home" --no-browser --no-restart \
    --skip-port-probing >"$work/$side/log" 2>&1 &
  pids+=($!)
done

rest() { # side method path
  local gui
  eval "gui=\$gui_$1"
  curl -fsS -X "$2" -H "X-API-Key: vantorel-test-$1" "http://127.0.0.1:$gui/rest/$3"
}
peer_of() { if [ "$1" = a ]; then echo "$id_b"; else echo "$id_a"; fi; }
titles() { "$driver" titles "$work/$1/data" Work | paste -sd, -; }
has_titles() { [ "$(titles "$1" 2>/dev/null)" = "$2" ]; }
no_conflicts() { [ -z "$("$driver" conflicts "$work/$1/data" Work)" ]; }
both_hold() { has_titles a "$1" && has_titles b "$1" && no_conflicts a && no_conflicts b; }

wait_for "the first sync" has_titles b "Apple"

# Both sides change Work while they cannot reach each other, then meet again: a conflict.
concurrently() { # command on a, command on b
  for side in a b; do rest "$side" POST "system/pause?device=$(peer_of $side)" >/dev/null; done
  "$driver" $1
  "$driver" $2
  # Each side has taken in its own change before the other's arrives.
  for side in a b; do rest "$side" POST "db/scan?folder=vantorel" >/dev/null; done
  for side in a b; do rest "$side" POST "system/resume?device=$(peer_of $side)" >/dev/null; done
}
conflict_on_both() { [ -n "$("$driver" conflicts "$work/a/data" Work)" ] && [ -n "$("$driver" conflicts "$work/b/data" Work)" ]; }

# A conflict is shown as one (no category of its own) and merged only on request; then both sides hold both items.
surfaces_and_merges() { # expected titles afterwards
  wait_for "the conflict copy on both sides" conflict_on_both
  "$driver" names "$work/a/data" | grep -q 'sync-conflict' && fail "a conflict copy is listed as a category"
  "$driver" merge "$work/a/data" Work
  wait_for "both sides to hold $1" both_hold "$1"
}

concurrently "add $work/a/data Work Banana http://banana.example/" "add $work/b/data Work Cherry http://cherry.example/"
surfaces_and_merges "Apple,Banana,Cherry"

concurrently "edit $work/a/data Work Banana Blueberry" "add $work/b/data Work Damson http://damson.example/"
# The edit and the add are both kept, and the item as it was before the edit does not come back.
surfaces_and_merges "Apple,Blueberry,Cherry,Damson"
echo "both sides hold every item"

# ---- Rounds of concurrent adds, edits and deletes

# What a side's folder holds for the sync (what .stignore leaves out is no part of it), file by file.
synced_files() {
  (cd "$work/$1/data" && find . -maxdepth 1 -type f ! -name .stignore ! -name '*.tmp-*' ! -name '*.bmk' \
    ! -name '*.append-journal*' ! -name ERROR.LOG -exec sha1sum {} + | sort -k2)
}
quiet_side() { # side: Syncthing idle with nothing to fetch, and the peer holding all it has
  local status completion
  status=$(rest "$1" GET "db/status?folder=vantorel") || return 1
  completion=$(rest "$1" GET "db/completion?folder=vantorel&device=$(peer_of "$1")") || return 1
  grep -Eq '"state": *"idle"' <<<"$status" && grep -Eq '"needTotalItems": *0[,}]' <<<"$status" &&
    grep -Eq '"completion": *100[,}]' <<<"$completion"
}
# Sync has settled: both sides quiet and holding the same files, twice in a row over more than the watcher's delay.
settled_once() { quiet_side a && quiet_side b && [ "$(synced_files a)" = "$(synced_files b)" ]; }
settled() { settled_once && sleep 1.2 && settled_once; }
# A pull that met a file being written is retried only a minute later, or at once on a new connection: a wait that
# lasts is helped along by reconnecting the two sides.
# A file that Syncthing made itself (a conflict copy) waits for the watcher's delay: a scan takes it in at once.
wait_settled() {
  local what=$1 end=$((SECONDS + 60)) nudge=$((SECONDS + 10)) scan=$((SECONDS + 1))
  while [ "$SECONDS" -lt "$end" ]; do
    settled && return 0
    if [ "$SECONDS" -ge "$nudge" ]; then
      echo "reconnecting the sides while waiting for $what"
      for side in a b; do rest "$side" POST "system/pause?device=$(peer_of $side)" >/dev/null; done
      for side in a b; do rest "$side" POST "system/resume?device=$(peer_of $side)" >/dev/null; done
      nudge=$((SECONDS + 10))
    elif [ "$SECONDS" -ge "$scan" ]; then
      for side in a b; do rest "$side" POST "db/scan?folder=vantorel" >/dev/null; done
      scan=$((SECONDS + 1))
    fi
    sleep 0.1
  done
  fail "waited 60 s for $what"
}

rounds=${VANTOREL_SYNC_ROUNDS:-10}
for i in 1 2 3 4 5 6; do "$driver" add "$work/a/data" Work "Seed$i" "http://seed$i.example/"; done
expected=$(printf 'Apple\nBlueberry\nCherry\nDamson\nSeed1\nSeed2\nSeed3\nSeed4\nSeed5\nSeed6\n' | sort)
wait_settled "the seeds on both sides"

side_ops() { # side, round, item to edit, item to delete: the side's add, edit and delete, one after another
  local side=$1 round=$2 edit=$3 del=$4 data="$work/$1/data"
  "$driver" add "$data" Work "$side$round" "http://$side$round.example/" && echo "add $side$round" >>"$work/done"
  if "$driver" edit "$data" Work "$edit" "$edit-$side$round"; then
    echo "edit $edit $edit-$side$round" >>"$work/done"
  fi
  if "$driver" delete "$data" Work "$del"; then echo "del $del" >>"$work/done"; fi
}
merged_rounds=0
for round in $(seq "$rounds"); do
  # Four distinct items of the category as both sides hold it; every third round both sides edit the same one.
  mapfile -t pick < <(shuf -n 4 --random-source=<(yes "$round") <<<"$expected")
  edit_b=${pick[2]}
  [ $((round % 3)) = 0 ] && edit_b=${pick[0]}
  : >"$work/done"
  # Both sides change the category at the same moment, each before the other's change reaches it.
  for side in a b; do rest "$side" POST "system/pause?device=$(peer_of $side)" >/dev/null; done
  side_ops a "$round" "${pick[0]}" "${pick[1]}" &
  op_a=$!
  side_ops b "$round" "$edit_b" "${pick[3]}" &
  op_b=$!
  wait "$op_a" "$op_b"
  # What was done, as the user would see it: an edit or delete that found its item already changed by the other
  # side's change, arrived meanwhile, was not made.
  while read -r op what new; do
    case $op in
      add) expected=$(printf '%s\n%s\n' "$expected" "$what" | sort) ;;
      edit) expected=$( (grep -vxF "$what" <<<"$expected" || true; echo "$new") | sort) ;;
      del) expected=$(grep -vxF "$what" <<<"$expected" || true) ;;
    esac
  done <"$work/done"
  # Edited on both sides: the item's earlier form is gone, both new forms stay.
  expected=$(sort -u <<<"$expected")
  for side in a b; do rest "$side" POST "db/scan?folder=vantorel" >/dev/null; done
  for side in a b; do rest "$side" POST "system/resume?device=$(peer_of $side)" >/dev/null; done
  wait_settled "sync to settle in round $round"
  if [ -n "$("$driver" conflicts "$work/a/data" Work)" ]; then
    "$driver" names "$work/a/data" | grep -q 'sync-conflict' && fail "a conflict copy is listed as a category"
    "$driver" merge "$work/a/data" Work >"$work/question" || fail "the merge failed"
    rest a POST "db/scan?folder=vantorel" >/dev/null
    merged_rounds=$((merged_rounds + 1))
    wait_settled "sync to settle after the merge of round $round"
    # The copies of the category and of its record were all merged, on both sides.
    for side in a b; do
      if ls "$work/$side/data" | grep -q 'sync-conflict'; then fail "round $round, side $side: a copy is left"; fi
    done
  fi
  echo "round $round settled at ${SECONDS}s"
  want=$(paste -sd, - <<<"$expected")
  for side in a b; do
    got=$(titles "$side")
    [ "$got" = "$want" ] || fail "round $round, side $side: holds $got
expected $want
the question was: $(cat "$work/question" 2>/dev/null)"
  done
done
echo "$rounds rounds ($merged_rounds with conflict copies merged): both sides hold every item added, none deleted"
