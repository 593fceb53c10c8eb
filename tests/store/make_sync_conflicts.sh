#!/usr/bin/env bash
# Makes the conflict copies that the merge and listing tests start from, with real Syncthing, before those tests run:
# for each case, machines that share the data folder (real instances on loopback, see tests/support/syncthingworld.sh)
# start from a category Work holding Apple, Banana and Cherry, change it through the program's store
# (tests/helpers/storedriver) while they cannot reach each other, and meet again. Once sync has settled, the files
# every side holds alike (the category, its .removed record and the conflict copies Syncthing made of them) go to
# <out>/<case>/kept-<side>/, where <side> is the one whose version Syncthing kept as Work: the version changed last, as
# its ops ran after the others'.
#
#     make_sync_conflicts.sh <storedriver> <out> [case ...]      every case when none is named
#
# A case already made since the script and the store driver last changed is not made again; the cases are made a few
# at a time, each with machines of its own.
set -euo pipefail
export LC_ALL=C
driver=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
shift 2
script=$(realpath "$0")
source "$(dirname "$script")/../support/syncthingworld.sh"
syncthing_need_tools

# A case: its folder, then ops "<side>:<op>", the op one of "add X", "del X", "edit X Y", "paste X" (the item X put
# back as it was), "move" (every item moved to the category Other).
cases=(
  "added-on-either-side|a:add Fig|b:add Grape"
  "deleted-on-one-side|a:del Banana|b:add Fig"
  "deleted-on-both-sides|a:del Banana|b:del Cherry"
  "same-item-deleted-on-both-sides|a:del Banana|b:del Banana|b:add Fig"
  "edited-on-one-side|a:edit Banana Blueberry|b:add Fig"
  "edited-twice-on-one-side|a:edit Banana Blueberry|a:edit Blueberry Bilberry|b:del Apple"
  "edited-on-both-sides|a:edit Banana Blueberry|b:edit Banana Boysenberry"
  "deleted-on-one-side-edited-on-the-other|a:del Banana|b:edit Banana Blueberry"
  "cut-and-pasted-back|a:del Banana|a:paste Banana|b:add Fig"
  "moved-out-on-one-side|a:move|b:add Fig"
  "several-copies-at-once|a:add Fig|b:del Apple|c:edit Cherry Cranberry|c:add Grape"
  "three-records|a:del Apple|b:del Banana|c:del Cherry|c:add Fig"
  "edited-on-three-sides|a:edit Apple Apricot|b:edit Apple Avocado|c:edit Apple Acerola"
  "added-and-left-out|a:del Apple|a:del Cherry|a:edit Banana Blueberry|b:add Fig"
  "many-added-edited-on-both-sides|a:edit Banana Blueberry|b:edit Banana Boysenberry|b:add Item01|b:add Item02|b:add Item03|b:add Item04|b:add Item05|b:add Item06|b:add Item07|b:add Item08|b:add Item09|b:add Item10|b:add Item11|b:add Item12"
)

run_op() { # side op...
  local data="$work/$1/data" title=${3:-}
  shift
  case $1 in
    add) "$driver" add "$data" Work "$2" "http://${title,,}.example/" ;;
    del) "$driver" delete "$data" Work "$2" ;;
    edit) "$driver" edit "$data" Work "$2" "$3" ;;
    paste) "$driver" paste "$data" Work "$2" "http://${title,,}.example/" ;;
    move) "$driver" move "$data" Work Other ;;
    *) fail "unknown op $*" ;;
  esac || fail "side $side: $* failed"
}

# Syncthing names a conflict copy by the second in which it set the version aside and by the device that sent it: two
# versions that one device sets aside within a second share a name, and one is lost. So the sides meet one at a time,
# each once the ones before have settled and a new second has begun.
second_after() { [ "$(date +%s)" != "$1" ]; }
meet_in_turn() {
  local all=$sides met="" side peer second
  scan_all
  for side in $all; do
    if [ -n "$met" ]; then
      second=$(date +%s)
      wait_for "a new second" second_after "$second"
      for peer in $met; do
        rest "$side" POST "system/resume?device=$(id_of "$peer")" >/dev/null
        rest "$peer" POST "system/resume?device=$(id_of "$side")" >/dev/null
      done
    fi
    met+="${met:+ }$side"
    # Only the sides that have met are waited for.
    sides=$met
    [ "$met" = "$side" ] || wait_settled "side $side meeting $met"
  done
  sides=$all
}

seeded() { [ "$("$driver" titles "$work/$1/data" Work 2>/dev/null | paste -sd, -)" = Apple,Banana,Cherry ]; }

# One world: the sides' ops, the kept side's last; the settled folder goes to out.
make_one() { # out kept ops...
  local out=$1 kept=$2 op side
  shift 2
  syncthing_work_folder
  syncthing_world
  for fruit in Apple Banana Cherry; do "$driver" add "$work/a/data" Work "$fruit" "http://${fruit,,}.example/"; done
  syncthing_start
  for side in $(peers_of a); do wait_for "the first sync to side $side" seeded "$side"; done
  wait_settled "the first sync"
  disconnect_all
  for side in $(peers_of "$kept") "$kept"; do
    for op in "$@"; do [ "${op%%:*}" = "$side" ] && run_op "$side" ${op#*:}; done
  done
  meet_in_turn
  # Every side's version but the kept one is a copy: should Syncthing have lost one all the same, the world is
  # made again.
  local copies
  copies=$(ls "$work/a/data" | grep -c '^Work\.sync-conflict-.*\.vtl$' || true)
  [ "$copies" = $(($(wc -w <<<"$sides") - 1)) ] || fail "$out: Syncthing kept $copies copies of Work"
  rm -rf "$out"
  mkdir -p "$out"
  synced_names a | (cd "$work/a/data" && xargs -0 -r cp -p -t "$out/")
  work_cleanup
  trap - EXIT
}

# Makes every outcome of one case into a fresh folder, then puts it in the place of the old one.
make_case() { # name ops...
  local name=$1 kept try
  shift
  sides=$(printf '%s\n' "$@" | cut -d: -f1 | sort -u | paste -sd' ' -)
  rm -rf "${out:?}/$name.new"
  for kept in $sides; do
    # A world whose machines did not meet in time, or lost a version, is made again; its own subshell ends it.
    for try in 1 2 3; do
      (RANDOM=$BASHPID && make_one "$out/$name.new/kept-$kept" "$kept" "$@") && break
      [ "$try" != 3 ] || return 1
      echo "$name: kept $kept: making it again"
    done
  done
  printf '%s\n' "$@" >"$out/$name.new/ops"
  rm -rf "${out:?}/$name"
  mv "$out/$name.new" "$out/$name"
  echo "$name: kept $(cd "$out/$name" && echo kept-*)"
}

wanted=" $* "
running=0
failed=0
for index in "${!cases[@]}"; do
  IFS='|' read -r -a fields <<<"${cases[index]}"
  name=${fields[0]}
  [ $# = 0 ] || [[ $wanted == *" $name "* ]] || continue
  made=$out/$name/ops
  [ -f "$made" ] && [ "$made" -nt "$script" ] && [ "$made" -nt "$driver" ] && continue
  if [ "$running" -ge 4 ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  (port_span=$((22000 / ${#cases[@]})) && port_base=$((10000 + index * port_span)) && make_case "${fields[@]}") \
    >"$out/$name.log" 2>&1 &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" != 0 ]; then
  for log in "$out"/*.log; do grep -q '^FAIL' "$log" && { echo "== $log"; tail -n 40 "$log"; }; done
  exit 1
fi
